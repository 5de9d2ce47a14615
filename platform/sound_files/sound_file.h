// Sound files through libsndfile, and the names by which the language and the server choose their formats.
#pragma once

#include <memory>
#include <sndfile.h>
#include <string>

// The container's code, whatever the letter case. Null is AIFF, an unknown name gives 0.
int headerFormatFromString(const char* name);

// The encoding's code. Null is 16-bit PCM, an unknown name gives 0.
int sampleFormatFromString(const char* name);

// The format word for both names, 0 when either is unknown. "vorbis" has one encoding, whichever is named.
int soundFileFormat(const char* headerName, const char* sampleName);

// Why a file of that header cannot hold samples of that encoding, naming the ones that it takes, or empty
// when it can.
std::string soundFileFormatProblem(int format);

// Why `frames` of `channels` cannot be written in `format`, whose header counts its sizes in 32 bits, or
// empty when they can. A WAV can always, for it becomes RF64 past 4 GiB.
std::string soundFileSizeProblem(int format, int channels, int64_t frames);

// Closes a file that `openSoundFile` opened. One opened for writing is only then renamed over the file that
// it replaces, and only if every write succeeded; otherwise the old file stays whole. Empty on success, else
// why not, as "No space left on device". Never on the audio thread.
std::string closeSoundFile(SNDFILE* file);

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { closeSoundFile(file); }
};
using OwnedSoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

// `sf_open` for SFM_READ or SFM_WRITE, except that child processes do not inherit the file, a pipe with
// nobody at its other end does not block, an impossible format leaves an existing file alone, and samples
// beyond full scale clip instead of wrapping round. A file opened for writing is written beside its target
// and replaces it at `closeSoundFile`. On failure the result is null and `error` says why.
OwnedSoundFile openSoundFile(const char* path, int mode, SF_INFO& info, std::string* error = nullptr);

// The same for a file named `name` in the open `folder`, which stays the caller's; no link of that name
// is followed. An SD2 file, whose second half libsndfile finds only by a path, is refused.
OwnedSoundFile openSoundFileIn(int folder, const char* name, int mode, SF_INFO& info,
                               std::string* error = nullptr);

// Reads a file that the caller opened; the descriptor becomes the sound file's.
OwnedSoundFile readSoundFile(int descriptor, SF_INFO& info, std::string* error = nullptr);

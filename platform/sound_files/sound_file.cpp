/*
 * Opens, names and closes sound files through libsndfile, and keeps a failed write from destroying
 * the file it was to replace. Names become a format word, which can be checked against a
 * container's encodings and size before opening. Reading goes through a descriptor. Writing
 * usually goes through callbacks on a `PendingWrite`, which waits in a table under its `SNDFILE`
 * until `closeSoundFile` commits or abandons it. SD2 files opened by path, and targets written in
 * place, bypass that table. Opens share one mutex, because the library reports their errors
 * through globals.
 */
#include "platform/sound_files/sound_file.h"

#include "foundation/files/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

struct HeaderName {
    const char* name;
    int code;
};

// Lookups by name take the first match. For messages the shortest name of a code wins, and the
// earlier one on a tie, so AIFF is shown rather than AIFC.
constexpr HeaderName kHeaderNames[] = {
    {"AIFF", SF_FORMAT_AIFF},   {"AIFC", SF_FORMAT_AIFF},  {"RIFF", SF_FORMAT_WAV},
    {"WAVEX", SF_FORMAT_WAVEX}, {"WAVE", SF_FORMAT_WAV},   {"WAV", SF_FORMAT_WAV},
    {"Sun", SF_FORMAT_AU},      {"NeXT", SF_FORMAT_AU},    {"raw", SF_FORMAT_RAW},
    {"IRCAM", SF_FORMAT_IRCAM}, {"MAT4", SF_FORMAT_MAT4},  {"MAT5", SF_FORMAT_MAT5},
    {"PAF", SF_FORMAT_PAF},     {"SVX", SF_FORMAT_SVX},    {"NIST", SF_FORMAT_NIST},
    {"VOC", SF_FORMAT_VOC},     {"W64", SF_FORMAT_W64},    {"PVF", SF_FORMAT_PVF},
    {"XI", SF_FORMAT_XI},       {"HTK", SF_FORMAT_HTK},    {"SDS", SF_FORMAT_SDS},
    {"AVR", SF_FORMAT_AVR},     {"SD2", SF_FORMAT_SD2},    {"FLAC", SF_FORMAT_FLAC},
    {"CAF", SF_FORMAT_CAF},     {"vorbis", SF_FORMAT_OGG},
};

// A sample name is told by its initial and, for the integers, by the first digit of its width.
struct SampleName {
    char initial;
    // The position of the telling character: "int24" has its '2' at 3, "uint8" its '8' at 4. Names
    // without a width use position 0, where the mark is the initial again.
    size_t markAt;
    char mark;
    int code;
};

constexpr SampleName kSampleNames[] = {
    {'i', 3, '8', SF_FORMAT_PCM_S8}, {'i', 3, '1', SF_FORMAT_PCM_16}, {'i', 3, '2', SF_FORMAT_PCM_24},
    {'i', 3, '3', SF_FORMAT_PCM_32}, {'u', 4, '8', SF_FORMAT_PCM_U8}, {'f', 0, 'f', SF_FORMAT_FLOAT},
    {'d', 0, 'd', SF_FORMAT_DOUBLE}, {'m', 0, 'm', SF_FORMAT_ULAW},   {'a', 0, 'a', SF_FORMAT_ALAW},
};

// The names by which a problem names the encodings.
constexpr HeaderName kCanonicalSampleNames[] = {
    {"int8", SF_FORMAT_PCM_S8},   {"uint8", SF_FORMAT_PCM_U8}, {"int16", SF_FORMAT_PCM_16},
    {"int24", SF_FORMAT_PCM_24},  {"int32", SF_FORMAT_PCM_32}, {"float", SF_FORMAT_FLOAT},
    {"double", SF_FORMAT_DOUBLE}, {"mulaw", SF_FORMAT_ULAW},   {"alaw", SF_FORMAT_ALAW},
};

// The containers whose headers count the samples' bytes in 32 bits, and have no larger form.
constexpr HeaderName kSmallHeaders[] = {
    {"AIFF", SF_FORMAT_AIFF}, {"WAVEX", SF_FORMAT_WAVEX}, {"Sun", SF_FORMAT_AU},
    {"SVX", SF_FORMAT_SVX},   {"VOC", SF_FORMAT_VOC},     {"AVR", SF_FORMAT_AVR},
};

// What a header of 32 bits can count, less room for the header itself; and the file's own limit, past
// which a write fails rather than wrap the header's sizes.
constexpr uint64_t kLargestSmallData = 0xFFFFFFFFull - 0x10000;
constexpr uint64_t kLargestSmallFile = 0xFFFFFFFFull;

int bytesPerSample(int encoding)
{
    switch (encoding) {
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    // The 8-bit integers, mu-law and A-law take one byte each.
    default:
        return 1;
    }
}

// A pipe with nobody at its other end fails at once instead of blocking.
int openBlocking(int folder, const char* name, int flags)
{
    const int descriptor = openat(folder, name, flags | O_CLOEXEC | O_NONBLOCK);
    // Non-blocking mode is wanted for the open alone; clearing it lets later reads wait for data
    // as usual.
    if (descriptor >= 0)
        fcntl(descriptor, F_SETFL, 0);
    return descriptor;
}

// A new file that libsndfile writes through these functions, so that the first write that fails, whoever
// makes it, keeps the new file from replacing the old one.
struct PendingWrite {
    ReplacingFile file;
    uint64_t largest; // bytes that the header can count
    int failure = 0;  // the errno of that write
};

PendingWrite& pendingOf(void* data)
{
    return *static_cast<PendingWrite*>(data);
}

sf_count_t pendingLength(void* data)
{
    struct stat status {};
    return fstat(pendingOf(data).file.descriptor(), &status) == 0 ? status.st_size : -1;
}

sf_count_t pendingSeek(sf_count_t offset, int whence, void* data)
{
    return lseek(pendingOf(data).file.descriptor(), offset, whence);
}

sf_count_t pendingTell(void* data)
{
    return lseek(pendingOf(data).file.descriptor(), 0, SEEK_CUR);
}

sf_count_t pendingRead(void* bytes, sf_count_t count, void* data)
{
    const ssize_t read = ::read(pendingOf(data).file.descriptor(), bytes, size_t(count));
    return read < 0 ? 0 : read;
}

sf_count_t pendingWrite(const void* bytes, sf_count_t count, void* data)
{
    PendingWrite& pending = pendingOf(data);
    // The whole block is refused before any of it is written. With the limit of 4294967295, a
    // block of 4096 bytes at position 4294963200 would end at 4294967296, one too far.
    if (uint64_t(pendingTell(data)) + uint64_t(count) > pending.largest) {
        pending.failure = EFBIG;
        return 0;
    }
    sf_count_t done = 0;
    // A single `write` may take fewer bytes than asked, so the loop goes on from where it stopped,
    // and an interrupted call is simply repeated.
    while (done < count) {
        const ssize_t written =
            ::write(pending.file.descriptor(), static_cast<const char*>(bytes) + done, size_t(count - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // An error already recorded stays, since it tells the cause better than those that
            // follow. A write that takes nothing without an error counts as EIO.
            if (!pending.failure)
                pending.failure = written < 0 ? errno : EIO;
            break;
        }
        done += written;
    }
    return done;
}

// The order is that of libsndfile's struct: length, seek, read, write, tell.
SF_VIRTUAL_IO pendingFunctions{pendingLength, pendingSeek, pendingRead, pendingWrite, pendingTell};

// The files being written, until they are closed. Only their openers and closers touch this.
class PendingWrites {
public:
    void add(SNDFILE* file, std::unique_ptr<PendingWrite> write)
    {
        const std::lock_guard lock(mMutex);
        mWrites.emplace(file, std::move(write));
    }

    // Removes the entry as it hands it over. Null means that the file was opened for reading, by
    // path or in place, and has nothing to commit.
    std::unique_ptr<PendingWrite> take(SNDFILE* file)
    {
        const std::lock_guard lock(mMutex);
        auto found = mWrites.extract(file);
        return found ? std::move(found.mapped()) : nullptr;
    }

private:
    std::mutex mMutex;
    std::unordered_map<SNDFILE*, std::unique_ptr<PendingWrite>> mWrites;
};

PendingWrites& pendingWrites()
{
    static PendingWrites writes;
    return writes;
}

// libsndfile finds the second file of an SD2 pair only from a path.
bool needsPath(int mode, const SF_INFO& info, const char* path)
{
    // When writing, the caller's format decides. When reading, the format is not known before the
    // open, so the extension has to tell.
    if (mode == SFM_WRITE)
        return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_SD2;
    const char* extension = std::strrchr(path, '.');
    return extension && strcasecmp(extension, ".sd2") == 0;
}

OwnedSoundFile failWith(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return nullptr;
}

bool isWritable(const SF_INFO& info)
{
    return info.samplerate >= 1 && sf_format_check(&info);
}

// libsndfile keeps the outcome of an open in globals.
std::mutex& openingMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The caller must hold `openingMutex()` from the open until this returns, for
// `sf_strerror(nullptr)` reads the global outcome of the latest open.
OwnedSoundFile finishOpening(SNDFILE* opened, int mode, std::string* error)
{
    OwnedSoundFile file(opened);
    if (!file)
        return failWith(error, sf_strerror(nullptr));
    if (mode == SFM_WRITE)
        sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return file;
}

// A WAV header counts its sizes in 32 bits, so a WAV is written as RF64, which the library turns back
// into a plain WAV at its close unless its data passed 4 GiB.
template <class Open>
SNDFILE* openGrowable(int mode, SF_INFO& info, Open open)
{
    SF_INFO growable = info;
    // Only the container is exchanged; the encoding and the byte order stay. If RF64 cannot hold
    // that combination, the file is opened as the plain WAV that was asked for.
    growable.format = SF_FORMAT_RF64 | (info.format & ~SF_FORMAT_TYPEMASK);
    if (mode != SFM_WRITE || (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV
        || !sf_format_check(&growable))
        return open(info);
    SNDFILE* file = open(growable);
    if (file) {
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
        // The caller gets its own format back and does not see that the file is RF64 underneath.
        growable.format = info.format;
        info = growable;
    }
    return file;
}

// The descriptor becomes the file's.
OwnedSoundFile openDescriptor(int descriptor, int mode, SF_INFO& info, std::string* error)
{
    // errno must still be that of the call that made the descriptor, so callers pass its result
    // straight on.
    if (descriptor < 0)
        return failWith(error, std::strerror(errno));
    const std::lock_guard lock(openingMutex());
    return finishOpening(
        openGrowable(mode, info,
                     [&](SF_INFO& chosen) { return sf_open_fd(descriptor, mode, &chosen, SF_TRUE); }),
        mode, error);
}

OwnedSoundFile openReplacing(ReplacingFile replacing, SF_INFO& info, std::string* error)
{
    if (!replacing.isOpen())
        return failWith(error, replacing.error());
    // The sound file closes the descriptor it is given, while `replacing` ends with this function,
    // so the library gets a duplicate of its own. Such a file is not entered in the table, and its
    // close reports only what `sf_close` answers.
    if (replacing.writesInPlace())
        return openDescriptor(fcntl(replacing.descriptor(), F_DUPFD_CLOEXEC, 0), SFM_WRITE, info, error);

    // WAV is not among the small headers, since it can grow into RF64, so its size has no limit
    // here.
    const bool isSmall = std::ranges::find(kSmallHeaders, info.format & SF_FORMAT_TYPEMASK, &HeaderName::code)
                         != std::end(kSmallHeaders);
    // Allocated on the heap so that the pointer given to libsndfile stays valid when ownership
    // moves into the table.
    auto write = std::make_unique<PendingWrite>(
        PendingWrite{std::move(replacing), isSmall ? kLargestSmallFile : UINT64_MAX});
    const std::lock_guard lock(openingMutex());
    const auto open = [&](SF_INFO& chosen) {
        return sf_open_virtual(&pendingFunctions, SFM_WRITE, &chosen, write.get());
    };
    OwnedSoundFile file = finishOpening(openGrowable(SFM_WRITE, info, open), SFM_WRITE, error);
    // If the open failed, `write` is destroyed on return without a commit.
    if (file)
        pendingWrites().add(file.get(), std::move(write));
    return file;
}

} // namespace

int headerFormatFromString(const char* name)
{
    if (!name)
        return SF_FORMAT_AIFF;
    for (const HeaderName& entry : kHeaderNames) {
        if (strcasecmp(name, entry.name) == 0)
            return entry.code;
    }
    return 0;
}

int sampleFormatFromString(const char* name)
{
    if (!name)
        return SF_FORMAT_PCM_16;
    const std::string_view text = name;
    for (const SampleName& entry : kSampleNames) {
        // The length is tested first, so an empty name or a bare "int" matches nothing and reads
        // no character beyond its end. Unlike header names, these are case-sensitive.
        if (text.size() > entry.markAt && text[0] == entry.initial && text[entry.markAt] == entry.mark)
            return entry.code;
    }
    return 0;
}

int soundFileFormat(const char* headerName, const char* sampleName)
{
    const int header = headerFormatFromString(headerName);
    const int encoding = sampleFormatFromString(sampleName);
    if (!header || !encoding)
        return 0;
    // Container and encoding occupy separate bits of the word, so they combine with a plain OR,
    // and the two masks take them apart again.
    return header | (header == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : encoding);
}

// Expects a word that `soundFileFormat` made: when the pairing does not work, the container and
// the encoding must both be in the tables, because the message uses the entries found there.
std::string soundFileFormatProblem(int format)
{
    const auto works = [&](int encoding) {
        // One channel at 44100 Hz is an ordinary case, so that the answer depends on the pairing
        // of container and encoding alone.
        SF_INFO info{.samplerate = 44100, .channels = 1, .format = (format & SF_FORMAT_TYPEMASK) | encoding};
        return sf_format_check(&info) != 0;
    };
    if (works(format & SF_FORMAT_SUBMASK))
        return {};
    // Of the names of one header, the shortest is the one that users know: WAV, not RIFF.
    const HeaderName* header = nullptr;
    for (const HeaderName& each : kHeaderNames) {
        if (each.code == (format & SF_FORMAT_TYPEMASK)
            && (!header || std::strlen(each.name) < std::strlen(header->name)))
            header = &each;
    }
    const auto sample =
        std::ranges::find(kCanonicalSampleNames, format & SF_FORMAT_SUBMASK, &HeaderName::code);
    std::string taken;
    // The list is built by asking the library about each encoding in turn, so it follows what the
    // installed libsndfile supports.
    for (const HeaderName& each : kCanonicalSampleNames) {
        if (works(each.code))
            taken += (taken.empty() ? "" : ", ") + std::string(each.name);
    }
    return "A " + std::string(header->name) + " file cannot hold " + sample->name + " samples; it takes "
           + (taken.empty() ? "none of the sample formats" : taken) + ".";
}

std::string soundFileSizeProblem(int format, int channels, int64_t frames)
{
    const auto small = std::ranges::find(kSmallHeaders, format & SF_FORMAT_TYPEMASK, &HeaderName::code);
    if (small == std::end(kSmallHeaders) || channels <= 0 || frames <= 0)
        return {};
    // Stereo 24-bit AIFF takes 6 bytes a frame. 715816959 frames make 4294901754 bytes, which fit
    // under the limit of 4294901759; one frame more makes 4294901760 and is reported.
    const uint64_t bytes = uint64_t(frames) * uint64_t(channels) * bytesPerSample(format & SF_FORMAT_SUBMASK);
    if (bytes <= kLargestSmallData)
        return {};
    return "The " + std::string(small->name) + " header counts at most 4 GiB of samples, and these take "
           + std::to_string(bytes) + " bytes: write a WAV, which becomes RF64, or a W64 or CAF.";
}

std::string closeSoundFile(SNDFILE* file)
{
    if (!file)
        return {};
    // Taken out before the close, because once the `SNDFILE` is freed another open may get the
    // same address as its key.
    const std::unique_ptr<PendingWrite> write = pendingWrites().take(file);
    // Closing can still write, for instance the final header, through the callbacks. So `write`
    // has to outlive this call, and its failure is looked at only afterwards.
    const int closed = sf_close(file);
    if (!write)
        return closed ? sf_error_number(closed) : "";
    // The errno of a failed write is the more exact reason. libsndfile's own codes are not errno
    // values, so a close that fails by itself is given as EIO.
    if (write->failure || closed)
        write->file.fail(write->failure ? write->failure : EIO);
    else
        write->file.commit();
    return write->file.error();
}

OwnedSoundFile openSoundFile(const char* path, int mode, SF_INFO& info, std::string* error)
{
    // Checked before anything is opened, so that a format that cannot be written leaves the
    // existing file untouched.
    if (mode == SFM_WRITE && !isWritable(info))
        return failWith(error, sf_error_number(SF_ERR_UNRECOGNISED_FORMAT));
    if (needsPath(mode, info, path)) {
        const std::lock_guard lock(openingMutex());
        return finishOpening(sf_open(path, mode, &info), mode, error);
    }
    if (mode == SFM_READ)
        return openDescriptor(openBlocking(AT_FDCWD, path, O_RDONLY), mode, info, error);
    return openReplacing(ReplacingFile(path), info, error);
}

OwnedSoundFile openSoundFileIn(int folder, const char* name, int mode, SF_INFO& info, std::string* error)
{
    // Written through one descriptor, both halves would land in one file that nothing can read.
    if (needsPath(mode, info, name))
        return failWith(error,
                        "An SD2 file keeps half of itself in a second file, found only by its name, so it "
                        "is not opened within a folder.");
    // O_NOFOLLOW makes the open fail if the last part of the name is a symbolic link.
    if (mode == SFM_READ)
        return openDescriptor(openBlocking(folder, name, O_RDONLY | O_NOFOLLOW), mode, info, error);
    if (!isWritable(info))
        return failWith(error, sf_error_number(SF_ERR_UNRECOGNISED_FORMAT));
    return openReplacing(ReplacingFile(folder, name), info, error);
}

// A negative descriptor is reported through the errno that the caller's open left behind.
OwnedSoundFile readSoundFile(int descriptor, SF_INFO& info, std::string* error)
{
    return openDescriptor(descriptor, SFM_READ, info, error);
}

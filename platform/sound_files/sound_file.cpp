#include "platform/sound_files/sound_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string_view>

namespace {

struct HeaderName {
    const char* name;
    int code;
};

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
    size_t markAt;
    char mark;
    int code;
};

constexpr SampleName kSampleNames[] = {
    {'i', 3, '8', SF_FORMAT_PCM_S8}, {'i', 3, '1', SF_FORMAT_PCM_16}, {'i', 3, '2', SF_FORMAT_PCM_24},
    {'i', 3, '3', SF_FORMAT_PCM_32}, {'u', 4, '8', SF_FORMAT_PCM_U8}, {'f', 0, 'f', SF_FORMAT_FLOAT},
    {'d', 0, 'd', SF_FORMAT_DOUBLE}, {'m', 0, 'm', SF_FORMAT_ULAW},   {'a', 0, 'a', SF_FORMAT_ALAW},
};

int openDescriptor(const char* path, int mode)
{
    const int access = mode == SFM_WRITE ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int descriptor = open(path, access | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor >= 0)
        fcntl(descriptor, F_SETFL, 0);
    return descriptor;
}

// libsndfile finds the second file of an SD2 pair only from a path.
bool needsPath(int mode, const SF_INFO& info, const char* path)
{
    if (mode == SFM_WRITE)
        return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_SD2;
    const char* extension = std::strrchr(path, '.');
    return extension && strcasecmp(extension, ".sd2") == 0;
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
    return header | (header == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : encoding);
}

OwnedSoundFile openSoundFile(const char* path, int mode, SF_INFO& info, std::string* error)
{
    const auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (mode == SFM_WRITE && (info.samplerate < 1 || !sf_format_check(&info)))
        return fail(sf_error_number(SF_ERR_UNRECOGNISED_FORMAT));

    const bool byPath = needsPath(mode, info, path);
    const int descriptor = byPath ? -1 : openDescriptor(path, mode);
    if (!byPath && descriptor < 0)
        return fail(std::strerror(errno));

    static std::mutex lastErrorMutex; // libsndfile keeps the outcome of an open in globals
    const std::lock_guard lock(lastErrorMutex);
    OwnedSoundFile file(byPath ? sf_open(path, mode, &info) : sf_open_fd(descriptor, mode, &info, SF_TRUE));
    if (!file)
        return fail(sf_strerror(nullptr));
    if (mode == SFM_WRITE)
        sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return file;
}

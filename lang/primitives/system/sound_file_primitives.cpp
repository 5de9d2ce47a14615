/*
 * Opens, reads, writes, seeks and closes sound files through libsndfile on behalf of an object of
 * the language. Opening attaches an OpenSoundFile to the receiver's handle slot, where the later
 * calls find it through fileOf until prSFClose detaches it. Opening for reading fills the
 * receiver's descriptive slots from the header, whereas opening for writing takes format, channels
 * and rate from them, so they must be set beforehand. Samples pass directly between the file and a
 * raw numeric array, whose element type selects the libsndfile function.
 */
#include "lang/primitives/system/sound_file_primitives.h"

#include "lang/primitives/c_text.h"
#include "lang/primitives/system/open_files.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"
#include "platform/sound_files/sound_writing.h"

namespace {

// The values index the receiver's slots, so their order must agree with the layout of the object.
// The last enumerator is the count, here 6, so a new slot belongs before it.
enum SoundFileSlot {
    handleSlot,
    headerNameSlot,
    sampleNameSlot,
    framesSlot,
    channelsSlot,
    rateSlot,
    numSoundFileSlots
};

constexpr size_t headerLogSize = 65536;

// The names that are reported are fewer than those accepted for writing, and not all among them.
const char* headerFormatToString(const SF_INFO& info)
{
    // The format word packs container, encoding and byte order together, and the mask leaves only
    // the container.
    switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX: // as a WAV is written, so that it can pass 4 GiB
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return "WAV";
    case SF_FORMAT_AIFF:
        return "AIFF";
    case SF_FORMAT_AU:
        return "SUN";
    case SF_FORMAT_RAW:
        return "raw";
    case SF_FORMAT_IRCAM:
        return "IRCAM";
    case SF_FORMAT_FLAC:
        return "FLAC";
    default:
        // An Ogg file is known by its Vorbis encoding instead of its container. Other unlisted
        // formats are reported as a single space.
        return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? "vorbis" : " ";
    }
}

const char* sampleFormatToString(const SF_INFO& info)
{
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_8:
    case SF_FORMAT_DPCM_16:
        return "int16";
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
        return "int24";
    case SF_FORMAT_PCM_32:
        return "int32";
    case SF_FORMAT_DOUBLE:
        return "double";
    case SF_FORMAT_ULAW:
        return "ulaw";
    case SF_FORMAT_ALAW:
        return "alaw";
    default:
        return "float";
    }
}

KroObject* receiverWrapper(PrimitiveCall call)
{
    return call.receiver().asInstance(numSoundFileSlots);
}

// Null while it is closed.
SNDFILE* fileOf(const KroObject* wrapper)
{
    const OpenSoundFile* handle = findNative<OpenSoundFile>(wrapper->slots()[handleSlot]);
    return handle ? handle->file.get() : nullptr;
}

int checkOpening(const KroObject* wrapper, std::optional<std::string_view> path)
{
    // The callers dereference the path, attach a handle and store slots once this has passed, so
    // all three conditions are settled here. They take a nonzero result as the failure to return.
    if (!wrapper || !path)
        return primWrongType;
    if (wrapper->isImmutable())
        return primImmutable;
    return isUsablePath(*path) ? primOk : primFailed;
}

bool openInto(KroObject* wrapper, std::string_view path, int mode, SF_INFO& info)
{
    // The view need not end in a NUL, which a C string must, hence the copy. The handle is
    // attached only once the file is open, so a failure leaves the receiver as it was.
    OwnedSoundFile file = openSoundFile(std::string(path).c_str(), mode, info);
    if (!file)
        return false;
    attachHandle(wrapper, std::make_unique<OpenSoundFile>(std::move(file), info));
    return true;
}

// Whether the receiver is a sound file and the argument an array that can hold its samples.
int checkTransfer(const KroObject* wrapper, const KroObject* buffer)
{
    if (!wrapper || !buffer || buffer->hasSlots())
        return primWrongType;
    // The range relies on the order of the object formats. transfer treats a format it does not
    // name as int16, so this test has to come before it.
    if (buffer->obj_format >= obj_double && buffer->obj_format <= obj_int16)
        return primOk;
    error("sample format not supported.\n");
    return primFailed;
}

// Calls the one of libsndfile's four functions that suits the buffer. Answers the samples moved.
template <auto forDouble, auto forFloat, auto forInt, auto forShort>
sf_count_t transfer(SNDFILE* file, KroObject* buffer)
{
    // The size counts samples, not frames: 512 floats of a stereo file are 256 frames. libsndfile
    // converts between the buffer's type and the file's encoding.
    switch (buffer->obj_format) {
    case obj_double:
        return forDouble(file, buffer->data<double>(), buffer->size);
    case obj_float:
        return forFloat(file, buffer->data<float>(), buffer->size);
    case obj_int32:
        return forInt(file, buffer->data<int32_t>(), buffer->size);
    default:
        return forShort(file, buffer->data<int16_t>(), buffer->size);
    }
}

} // namespace

int prSFOpenRead(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* wrapper = receiverWrapper(call);
    const auto path = call.arg(1).asString();
    if (int failure = checkOpening(wrapper, path))
        return failure;

    // libsndfile expects a zero format when it opens a file for reading, and fills in the fields
    // itself.
    SF_INFO info{};
    if (!openInto(wrapper, *path, SFM_READ, info))
        return call.answer(false);
    call.store(wrapper, headerNameSlot, headerFormatToString(info));
    call.store(wrapper, sampleNameSlot, sampleFormatToString(info));
    // An Integer would wrap a longer file's count.
    if (info.frames <= INT32_MAX)
        call.store(wrapper, framesSlot, info.frames);
    else
        call.store(wrapper, framesSlot, double(info.frames));
    call.store(wrapper, channelsSlot, info.channels);
    call.store(wrapper, rateSlot, info.samplerate);
    return call.answer(true);
}

int prSFOpenWrite(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* wrapper = receiverWrapper(call);
    if (!wrapper)
        return primWrongType;
    // The receiver has to be tested above, since its slots are read before checkOpening sees it.
    const auto field = [wrapper](SoundFileSlot slot) { return Argument(wrapper->slots()[slot]); };
    const auto headerName = field(headerNameSlot).asString();
    const auto sampleName = field(sampleNameSlot).asString();
    SF_INFO info{};
    // Argument::read is true on success, the reverse of PrimitiveCall::read, whose nonzero result
    // is a failure.
    if (!headerName || !sampleName || !field(channelsSlot).read(info.channels)
        || !field(rateSlot).read(info.samplerate))
        return primWrongType;
    const auto path = call.arg(1).asString();
    if (int failure = checkOpening(wrapper, path))
        return failure;

    info.format = soundFileFormat(std::string(*headerName).c_str(), std::string(*sampleName).c_str());
    // A pair of names that yields no format fails the primitive, while a file that cannot be
    // opened answers false.
    return info.format ? call.answer(openInto(wrapper, *path, SFM_WRITE, info)) : primFailed;
}

int prSFClose(VMGlobals* g, int numArgsPushed)
{
    KroObject* wrapper = receiverWrapper(PrimitiveCall(g, numArgsPushed));
    if (!wrapper)
        return primWrongType;
    OpenSoundFile* handle = findNative<OpenSoundFile>(wrapper->slots()[handleSlot]);
    // Closing a closed file succeeds, so it may be done twice.
    if (!handle)
        return primOk;
    // The handle is detached before the outcome is known, so a failed close is not tried again.
    // release() gives up ownership, or the file would be closed a second time with the handle.
    const std::string failure = closeSoundFile(detachHandle(wrapper, handle, o_nil)->file.release());
    if (failure.empty())
        return primOk;
    error("The sound file could not be written: %s\n", failure.c_str());
    return primFailed;
}

// The buffer's size becomes the number of samples read: 0 at the end.
int prSFRead(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* wrapper = receiverWrapper(call);
    KroObject* buffer = call.arg(1).asObject();
    if (int failure = checkTransfer(wrapper, buffer))
        return failure;
    // Samples and size are both overwritten. prSFWrite only reads its buffer and so makes no such
    // test.
    if (buffer->isImmutable())
        return primImmutable;
    SNDFILE* file = fileOf(wrapper);
    if (!file)
        return primFailed;
    if (buffer->size == 0) {
        buffer->size = 0;
        return primOk;
    }
    const sf_count_t count =
        transfer<sf_read_double, sf_read_float, sf_read_int, sf_read_short>(file, buffer);
    // No samples and no error mean the end of the file, which is a success.
    if (count <= 0 && sf_error(file) != SF_ERR_NO_ERROR)
        return primFailed;
    // A read of 1024 that meets the end after 300 leaves a size of 300. The size is also the
    // number asked for, so the next read into the same array asks for 300 at most.
    buffer->size = int(count);
    return primOk;
}

int prSFWrite(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* wrapper = receiverWrapper(call);
    KroObject* buffer = call.arg(1).asObject();
    if (int failure = checkTransfer(wrapper, buffer))
        return failure;
    SNDFILE* file = fileOf(wrapper);
    const sf_count_t count =
        file ? transfer<writeSamples<double>, writeSamples<float>, sf_write_int, sf_write_short>(file, buffer)
             : 0;
    // A short write is a failure. A closed file moves 0 samples, and so fails for a buffer that is
    // not empty.
    return count == buffer->size ? primOk : primFailed;
}

int prSFSeek(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* wrapper = receiverWrapper(call);
    int offset, origin;
    if (!wrapper || call.read(offset, origin))
        return primWrongType;
    SNDFILE* file = fileOf(wrapper);
    // The offset counts frames, unlike the sizes in transfer. sf_seek answers the new position, or
    // -1 on failure.
    return file && sf_seek(file, offset, origin) >= 0 ? primOk : primFailed;
}

int prSFHeaderInfoString(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* wrapper = receiverWrapper(call);
    if (!wrapper)
        return primWrongType;
    SNDFILE* file = fileOf(wrapper);
    if (!file)
        return primFailed;
    // The string starts out as NULs and is answered through c_str(), so the answer ends where the
    // log does.
    std::string log(headerLogSize, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), headerLogSize);
    return call.answer(log.c_str());
}

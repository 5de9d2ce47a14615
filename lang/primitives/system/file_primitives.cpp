// The primitives of File and Pipe. Numbers are big-endian unless a name ends in LE. A write that is
// known to be lost fails; one that is still buffered fails at the flush or the close.
#include "foundation/streams/byte_order.h"
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/c_text.h"
#include "lang/primitives/groups.h"
#include "lang/primitives/system/open_files.h"
#include "lang/primitives/system/shell.h"
#include "lang/primitives/system/sound_file_primitives.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using StreamKind = OpenStream::Kind;

constexpr size_t maxModeLength = 11;
constexpr auto big = std::endian::big;
constexpr auto little = std::endian::little;

// Answers what `use(stream)` does, if the receiver is an open File or Pipe.
template <class Use>
int withStream(PrimitiveCall call, Use use)
{
    const KroObject* wrapper = call.receiver().asInstance(1);
    if (!wrapper)
        return primWrongType;
    const OpenStream* handle = findNative<OpenStream>(wrapper->slots()[0]);
    return handle ? use(handle->stream) : primFailed;
}

int resultOf(bool succeeded)
{
    return succeeded ? primOk : primFailed;
}

int writeBytes(FILE* stream, std::string_view bytes)
{
    return resultOf(std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size());
}

// The same reversal leads into a byte order and out of it.
template <std::endian order, class Number>
Number inOrder(const Number& number)
{
    return order == big ? loadBigEndian<Number>(&number) : number;
}

template <std::endian order, class Number>
int writeNumbers(FILE* stream, std::span<const Number> numbers)
{
    if (order == little || sizeof(Number) == 1)
        return writeBytes(stream, {reinterpret_cast<const char*>(numbers.data()), numbers.size_bytes()});
    for (const Number& number : numbers) {
        const Number ordered = inOrder<order>(number);
        if (std::fwrite(&ordered, sizeof ordered, 1, stream) != 1)
            return primFailed;
    }
    return primOk;
}

template <std::endian order, class Number>
int writeNumber(FILE* stream, Number number)
{
    return writeNumbers<order, Number>(stream, {&number, 1});
}

// An array whose elements are numbers or characters.
KroObject* asPackedArray(Argument value)
{
    KroObject* array = value.asObject();
    return array && !array->hasSlots() && array->obj_format != obj_symbol ? array : nullptr;
}

template <StreamKind kind>
int prOpen(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* wrapper = call.receiver().asInstance(1);
    const auto name = call.arg(1).asString();
    const auto mode = call.arg(2).asString();
    if (!wrapper || !name || !mode)
        return primWrongType;
    if (wrapper->isImmutable())
        return primImmutable;
    const bool isUsableName = kind == StreamKind::file ? isUsablePath(*name) : !holdsNul(*name);
    if (!isUsableName || mode->size() > maxModeLength || holdsNul(*mode))
        return primFailed;

    const std::string nameText(*name), modeText(*mode);
    pid_t shell = -1;
    FILE* stream = nullptr;
    if (kind == StreamKind::file)
        stream = fopenLocalOrRemote(nameText.c_str(), modeText.c_str());
    else if (modeText == "r" || modeText == "w") // a pipe goes one way
        stream = qz_popen(nameText.c_str(), &shell, modeText.c_str());
    if (stream)
        attachHandle(wrapper, std::make_unique<OpenStream>(stream, kind, shell));
    return call.answer(stream != nullptr);
}

// A Pipe answers its command's wait status, and says what it knows of a failure.
template <StreamKind kind>
int prClose(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* wrapper = call.receiver().asInstance(1);
    if (!wrapper)
        return primWrongType;
    OpenStream* handle = findNative<OpenStream>(wrapper->slots()[0]);
    if (!handle || handle->kind != kind)
        return primOk;
    const auto [status, delivered] = detachHandle(wrapper, handle, kroslot::rawPointer(nullptr))->close();
    if (kind == StreamKind::file)
        return resultOf(delivered);
    if (status == -1) {
        error("The command of a Pipe could not be waited for.\n");
        return primFailed;
    }
    if (!delivered) {
        error(
            "The command of a Pipe did not take all that was written to it, and ended with exit status %d.\n",
            exitCodeOf(status));
        return primFailed;
    }
    return call.answer(status);
}

int prFileDelete(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto path = call.arg(1).asString();
    if (!path)
        return primWrongType;
    return isUsablePath(*path) ? call.answer(unlink(std::string(*path).c_str()) == 0) : primFailed;
}

// Makes a new, empty file in the user's temporary folder, under a name that nobody can have taken or
// planted first, and answers its path. The suffix ends the name.
int prFileMakeTemporary(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto suffix = call.arg(1).asString();
    if (!suffix)
        return primWrongType;
    if (!isUsablePath(*suffix) || suffix->find('/') != suffix->npos)
        return primFailed;
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/quzari-XXXXXX";
    path.append(*suffix);
    const int file = mkostemps(path.data(), int(suffix->size()), O_CLOEXEC);
    if (file < 0) {
        error("No temporary file could be made: %s\n", std::strerror(errno));
        return primFailed;
    }
    close(file);
    return call.answer(path);
}

// Fills the String that it is given.
int prFileGetcwd(VMGlobals* g, int numArgsPushed)
{
    KroObject* buffer = PrimitiveCall(g, numArgsPushed).arg(1).withFormat(obj_char);
    if (!buffer)
        return primWrongType;
    if (buffer->isImmutable())
        return primImmutable;
    char path[PATH_MAX];
    if (!getcwd(path, sizeof path) || std::strlen(path) > size_t(buffer->capacity()))
        return primFailed;
    buffer->size = int(std::string_view(path).copy(buffer->data<char>(), buffer->capacity()));
    return primOk;
}

int prFileFlush(VMGlobals* g, int numArgsPushed)
{
    const KroObject* wrapper = PrimitiveCall(g, numArgsPushed).receiver().asInstance(1);
    if (!wrapper)
        return primWrongType;
    const OpenStream* handle = findNative<OpenStream>(wrapper->slots()[0]);
    return resultOf(!handle || std::fflush(handle->stream) == 0);
}

int prFileSeek(VMGlobals* g, int numArgsPushed)
{
    static constexpr int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    PrimitiveCall call(g, numArgsPushed);
    const auto offset = call.arg(1).asInteger();
    const auto origin = call.arg(2).asInteger();
    if (!offset || !origin)
        return primWrongType;
    return withStream(call, [&](FILE* stream) -> int {
        if (*origin < 0 || *origin >= std::ssize(origins))
            return primIndexOutOfRange;
        return resultOf(fseeko(stream, *offset, origins[*origin]) == 0);
    });
}

int prFilePos(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withStream(call, [&](FILE* stream) {
        const off_t position = ftello(stream);
        return position < 0 ? primFailed : call.answer(position);
    });
}

// Leaves the stream at its end. -1 on failure.
off_t filelen(FILE* stream)
{
    return fseeko(stream, 0, SEEK_END) == 0 ? ftello(stream) : -1;
}

int prFileLength(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withStream(call, [&](FILE* stream) {
        const off_t position = ftello(stream);
        const off_t length = position < 0 ? -1 : filelen(stream);
        return length < 0 || fseeko(stream, position, SEEK_SET) != 0 ? primFailed : call.answer(length);
    });
}

template <std::endian order>
int writeValue(FILE* stream, kroslot value)
{
    if (value.isInt())
        return writeNumber<order>(stream, value.asInt());
    if (value.isFloat())
        return writeNumber<order>(stream, value.asFloat());
    if (value.isChar())
        return writeNumber<order>(stream, int8_t(value.asChar()));
    if (value.isSymbol())
        return writeBytes(stream, value.asSymbol()->text());

    int result = primWrongType;
    if (KroObject* array = asPackedArray(value)) {
        withElements(array, [&]<class Element>(Element*) {
            result = writeNumbers<order, Element>(stream, array->elements<Element>());
        });
    }
    return result;
}

template <std::endian order>
int prFileWrite(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withStream(call, [&](FILE* stream) { return writeValue<order>(stream, call.arg(1)); });
}

template <class Number, std::endian order = big>
int prFilePut(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    bool wasOpen = false;
    const int result = withStream(call, [&](FILE* stream) {
        wasOpen = true;
        std::conditional_t<std::integral<Number>, int32_t, Number> value;
        return call.read(value) ? primWrongType : writeNumber<order>(stream, Number(value));
    });
    if (std::same_as<Number, float> && result == primFailed && !wasOpen)
        dumpObjectSlot(call.receiver());
    return result;
}

int prFilePutChar(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withStream(call, [&](FILE* stream) {
        return call.arg(1).asChar() ? writeValue<big>(stream, call.arg(1)) : primWrongType;
    });
}

int prFilePutString(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withStream(call, [&](FILE* stream) {
        return classOfSlot(call.arg(1)) == class_string ? writeValue<big>(stream, call.arg(1))
                                                        : primWrongType;
    });
}

// Nil when the stream ends before the number does.
template <class Number, std::endian order = big>
int prFileGet(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withStream(call, [&](FILE* stream) {
        Number number;
        return std::fread(&number, sizeof number, 1, stream) == 1 ? call.answer(inOrder<order>(number))
                                                                  : call.answerNil();
    });
}

// Reads up to the array's size in whole elements, and answers it with the size of what came.
template <std::endian order>
int prFileReadRaw(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asPackedArray(call.arg(1));
    if (!array)
        return primWrongType;
    if (array->isImmutable())
        return primImmutable;
    return withStream(call, [&](FILE* stream) {
        array->size = int(std::fread(array->data<char>(), array->elementSize(), array->size, stream));
        withElements(array, [&]<class Element>(Element* elements) {
            std::transform(elements, elements + array->size, elements, inOrder<order, Element>);
        });
        return call.answer(array->size > 0 ? array : nullptr);
    });
}

// Reads into the String that it is given, up to its capacity less one, and drops the newline.
int prFileReadLine(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* line = call.arg(1).withFormat(obj_char);
    if (!line)
        return primWrongType;
    if (line->isImmutable())
        return primImmutable;
    return withStream(call, [&](FILE* stream) {
        int length = 0;
        int byte = 0;
        while (length < line->capacity() - 1 && (byte = std::getc(stream)) != EOF && byte != '\n')
            line->data<char>()[length++] = char(byte);
        if (length == 0 && byte == EOF)
            return call.answerNil();
        line->size = length;
        return call.answer(line);
    });
}

} // namespace

void initFilePrimitives()
{
    closeAll<OpenHandle>();
    definePrimitives({
        {"_SFOpenRead", prSFOpenRead, 2},
        {"_SFOpenWrite", prSFOpenWrite, 2},
        {"_SFClose", prSFClose, 1},
        {"_SFWrite", prSFWrite, 2},
        {"_SFRead", prSFRead, 2},
        {"_SFSeek", prSFSeek, 3},
        {"_SFHeaderInfoString", prSFHeaderInfoString, 1},
        {"_PipeOpen", prOpen<StreamKind::pipe>, 3},
        {"_PipeClose", prClose<StreamKind::pipe>, 1},
        {"_FileDelete", prFileDelete, 2},
        {"_File_MakeTemporary", prFileMakeTemporary, 2},
        {"_FileOpen", prOpen<StreamKind::file>, 3},
        {"_FileClose", prClose<StreamKind::file>, 1},
        {"_FileFlush", prFileFlush, 1},
        {"_FileSeek", prFileSeek, 3},
        {"_FilePos", prFilePos, 1},
        {"_FileLength", prFileLength, 1},
        {"_FileWrite", prFileWrite<big>, 2},
        {"_FileWriteLE", prFileWrite<little>, 2},
        {"_FileReadLine", prFileReadLine, 2},
        {"_File_getcwd", prFileGetcwd, 2},
        {"_FilePutChar", prFilePutChar, 2},
        {"_FilePutInt8", prFilePut<int8_t>, 2},
        {"_FilePutInt16", prFilePut<int16_t>, 2},
        {"_FilePutInt32", prFilePut<int32_t>, 2},
        {"_FilePutFloat", prFilePut<float>, 2},
        {"_FilePutDouble", prFilePut<double>, 2},
        {"_FilePutInt16LE", prFilePut<int16_t, little>, 2},
        {"_FilePutInt32LE", prFilePut<int32_t, little>, 2},
        {"_FilePutFloatLE", prFilePut<float, little>, 2},
        {"_FilePutDoubleLE", prFilePut<double, little>, 2},
        {"_FileGetChar", prFileGet<char>, 1},
        {"_FileGetInt8", prFileGet<int8_t>, 1},
        {"_FileGetInt16", prFileGet<int16_t>, 1},
        {"_FileGetInt32", prFileGet<int32_t>, 1},
        {"_FileGetFloat", prFileGet<float>, 1},
        {"_FileGetDouble", prFileGet<double>, 1},
        {"_FileGetInt16LE", prFileGet<int16_t, little>, 1},
        {"_FileGetInt32LE", prFileGet<int32_t, little>, 1},
        {"_FileGetFloatLE", prFileGet<float, little>, 1},
        {"_FileGetDoubleLE", prFileGet<double, little>, 1},
        {"_FilePutString", prFilePutString, 2},
        {"_FileReadRaw", prFileReadRaw<big>, 2},
        {"_FileReadRawLE", prFileReadRaw<little>, 2},
    });
}

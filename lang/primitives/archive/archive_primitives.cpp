// Archives in Int8Arrays and in files.
#include "foundation/files/file_descriptor.h"
#include "foundation/files/replacing_file.h"
#include "lang/primitives/archive/archiver.h"
#include "lang/primitives/c_text.h"
#include "lang/primitives/groups.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <sys/stat.h>

namespace {

// Nothing, after posting why, when no archive can hold the value.
std::optional<std::string> archiveOrPost(kroslot value, RawPointers rawPointers)
{
    try {
        return writeArchive(value, rawPointers);
    } catch (const ArchiveError& refusal) {
        error("%s", refusal.what());
        return std::nullopt;
    }
}

// A failure leaves nil as the receiver.
template <class... Source>
int answerUnarchived(PrimitiveCall call, Source... source)
{
    try {
        call.answer(readArchive(call.globals(), source...));
    } catch (const std::runtime_error& failure) {
        error("%s", failure.what());
        call.answerNil();
        return primFailed;
    }
    call.globals()->gc->CollectIfDue();
    return primOk;
}

OwnedFile openOrPost(std::string_view path, const char* mode)
{
    OwnedFile file(fopenLocalOrRemote(std::string(path).c_str(), mode));
    if (!file)
        error("file open failed\n");
    return file;
}

// Gives up early on what is no archive, which may be huge or endless.
std::string readArchiveFile(FILE* file)
{
    std::string bytes;
    char block[BUFSIZ];
    while (const size_t count = std::fread(block, 1, sizeof block, file)) {
        bytes.append(block, count);
        if (!bytes.starts_with(archiveMagic))
            break;
    }
    return bytes;
}

int prAsArchive(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto bytes = archiveOrPost(call.receiver(), RawPointers::refused);
    if (!bytes)
        return primFailed;
    KroObject* archive = newKroInt8Array(g->gc, std::ssize(*bytes), 0, true);
    archive->size = int(bytes->copy(archive->data<char>(), bytes->size()));
    return call.answer(archive);
}

int prUnarchive(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* archive = call.receiver().withFormat(obj_int8);
    return archive ? answerUnarchived(call, std::span<const char>(archive->elements<char>())) : primWrongType;
}

// The old file stays whole until the new one is complete on the disk.
int prWriteArchive(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto path = call.arg(1).asString();
    if (!path)
        return primWrongType;
    if (!isUsablePath(*path))
        return primFailed;
    const auto bytes = archiveOrPost(call.receiver(), RawPointers::writtenAsNil);
    if (!bytes)
        return primFailed;
    if (const std::string failure = replaceFileContents(std::string(*path), *bytes); !failure.empty()) {
        error("file write failed: %s\n", failure.c_str());
        return primFailed;
    }
    return primOk;
}

int prReadArchive(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto path = call.arg(1).asString();
    if (!path)
        return primWrongType;
    const OwnedFile file = isUsablePath(*path) ? openOrPost(*path, "rb") : nullptr;
    if (!file)
        return primFailed;
    // A file whose length is known is read as the archive is, a block at a time.
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode))
        return answerUnarchived(call, file.get(), size_t(status.st_size));
    const std::string bytes = readArchiveFile(file.get());
    return answerUnarchived(call, std::span<const char>(bytes));
}

} // namespace

void initArchiverPrimitives()
{
    definePrimitives({
        {"_AsArchive", prAsArchive, 1},
        {"_Unarchive", prUnarchive, 1},
        {"_WriteArchive", prWriteArchive, 2},
        {"_ReadArchive", prReadArchive, 2},
    });
}

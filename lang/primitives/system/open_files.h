// What a File, a Pipe or a SoundFile holds in its first slot while it is open. Each lives until the
// language closes it or the class library is compiled again, and is used under the language lock.
#pragma once

#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/objects/object.h"
#include "platform/sound_files/sound_file.h"

#include <cstdio>

// Deleting one closes it and ignores the outcome.
struct OpenHandle : NativeObject {};

struct OpenStream : OpenHandle {
    enum class Kind { file, pipe };

    // `shell` is the process id of a pipe's shell.
    OpenStream(FILE* opened, Kind ofKind, pid_t shell = -1);
    // Never waits for the command of a pipe.
    ~OpenStream() override;

    struct Closed {
        int status;     // what `fclose` answers, or for a pipe its command's wait status
        bool delivered; // whether all that was written got out of the buffer
    };
    Closed close();

    FILE* stream;
    const Kind kind;
    const pid_t shell;
};

struct OpenSoundFile : OpenHandle {
    OpenSoundFile(OwnedSoundFile opened, const SF_INFO& description)
        : file(std::move(opened)), info(description)
    {
    }

    OwnedSoundFile file;
    const SF_INFO info;
};

// Gives a mutable wrapper a new handle, and closes the one that it had.
void attachHandle(KroObject* wrapper, std::unique_ptr<OpenHandle> handle);

// Takes the handle out of the wrapper, for closing, and leaves `closedMark` in its place.
template <class Handle>
std::unique_ptr<Handle> detachHandle(KroObject* wrapper, Handle* handle, kroslot closedMark)
{
    wrapper->slots()[0] = closedMark;
    return std::unique_ptr<Handle>(handle);
}

// For when the wrappers are gone: at a compilation of the class library, and at the end of the program.
template <class Handle>
void closeAll()
{
    for (Handle* handle : liveNatives<Handle>())
        delete handle;
}

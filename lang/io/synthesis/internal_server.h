// The synthesis server inside this process, which the language reaches as address 0. At most one runs at
// a time, though earlier ones may still be quitting. Any thread may call these.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct VMGlobals;

namespace server {
struct SndBuf;
}

bool isInternalServerRunning();

// The packet is lost when no server runs or its queue is full. Replies come from address 0 and port 0.
void sendToInternalServer(std::span<const char> packet);

// A copy of one of the server's buffers, for a view that shows it. It owns its samples, which the next
// copy of the same size reuses, and knows which state of the buffer they show.
class BufferCopy {
public:
    BufferCopy();
    ~BufferCopy();
    BufferCopy(const BufferCopy&) = delete;
    BufferCopy& operator=(const BufferCopy&) = delete;

    // Interleaved; empty until a copy has been made, and for an empty buffer.
    std::span<const float> samples() const;
    int channels() const;
    int frames() const;

    // Frees the samples; the next copy is made whatever the buffer's state.
    void clear();

private:
    friend int getScopeBuf(uint32_t index, BufferCopy& copy, bool& changed);

    std::unique_ptr<server::SndBuf> mBuf;
    int mBoot = 0; // every server counts its changes from the beginning
    int32_t mChangeCount = 0;
};

// Copies a buffer of the server into `copy` unless that has its present state. Answers primOk, also with
// no server, or primFailed. Never call it with the language lock: it waits for the server's driver
// thread, which may be reading or writing a file.
int getScopeBuf(uint32_t index, BufferCopy& copy, bool& changed);

// For the end of the program: quits the server and waits until its device and files are closed. The
// language hears no more of its replies. The thread that ends the program may hold the language lock.
void finishInternalServers();

int prBootInProcessServer(VMGlobals* g, int numArgsPushed);
int prQuitInProcessServer(VMGlobals* g, int numArgsPushed);

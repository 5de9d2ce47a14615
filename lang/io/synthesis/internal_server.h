// The synthesis server inside this process, which the language reaches as address 0. At most one runs at
// a time, though earlier ones may still be quitting. Any thread may call these.
#pragma once

#include <cstdint>
#include <span>

struct VMGlobals;

namespace server {
struct SndBuf;
}

bool isInternalServerRunning();

// The packet is lost when no server runs or its queue is full. Replies come from address 0 and port 0.
void sendToInternalServer(std::span<const char> packet);

// Which state of a buffer a copy shows. The default matches none.
struct BufferVersion {
    int boot = 0; // every server counts its changes from the beginning
    int32_t changeCount = 0;
};

// Copies a buffer of the server into `buffer` unless that has its present version. Answers primOk, also
// with no server, or primFailed. Never call it with the language lock, for which the server's replies may
// be waiting.
int getScopeBuf(uint32_t index, server::SndBuf* buffer, BufferVersion& version, bool& changed);

// For the end of the program, without the language lock: quits the server and waits until its device
// and files are closed.
void finishInternalServers();

int prBootInProcessServer(VMGlobals* g, int numArgsPushed);
int prQuitInProcessServer(VMGlobals* g, int numArgsPushed);

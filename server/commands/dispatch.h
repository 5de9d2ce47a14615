// The road of a packet into the engine: queued by any thread, then performed on the engine thread, at once
// or, as a timed bundle, in the block that holds its time.
#pragma once

#include "server/commands/packet.h"
#include "server/core/msg_fifo.h"
#include "server/core/reply_address.h"

#include <vector>

namespace server {

// Made with `new`, and never freed on the engine thread.
struct OSC_Packet {
    std::vector<char> mData;
    ReplyAddress mReplyAddr;
    HeldMsg mHeld;
};

// Any thread but the engine's. Dumps the packet if the world says so, and queues it, waiting while the
// queue is full for the engine to make room. False when it does not, which is printed, or when the world
// has no audio driver.
bool ProcessOSCPacket(World* world, std::vector<char> data, const ReplyAddress& sender);

// Deletes the `OSC_Packet` that the message carries.
void FreeOSCPacket(FifoMsg* msg);

// The rest is for the engine thread. A command's failure is reported to the sender; only a pool that is too
// full even for that throws.

// Answers the command's result code.
int PerformOSCMessage(World* world, Bytes message, ReplyAddress* sender);

// Performs the elements in order, whatever the time tag says.
void PerformOSCBundle(World* world, Bytes bundle, ReplyAddress* sender);

// Tells the sender why a bundle will not be performed, and answers each "/sync" in it, whose sender would
// otherwise wait for ever.
void RefuseBundle(World* world, Bytes bundle, ReplyAddress* sender, const char* reason);

// Performs a bundle or a message, and prints what that throws.
void PerformCompletionMsg(World* world, Bytes packet, ReplyAddress* sender);

} // namespace server

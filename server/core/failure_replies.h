// The "/fail" replies of the engine thread. A command that fails because the real-time pool is exhausted
// must still be answered, so these replies are built in room of their own that the world keeps for them,
// and take from the pool only when all of that room is in use.
#pragma once

#include "server/core/msg_fifo.h"
#include "server/core/reply_address.h"

#include <memory>

namespace server {

class FailureReplies {
public:
    FailureReplies();

    // The engine thread's. The reply goes by the driver thread, after whatever the engine sent it before.
    // False when every place is in use, or the texts are longer than a place holds.
    bool Send(World* world, const ReplyAddress* receiver, const char* command, const char* text);

private:
    // Enough for every message of a buffer's packets to fail, with the texts of the server's own errors.
    static constexpr size_t kCount = 4096;
    static constexpr size_t kCommandRoom = 64;
    static constexpr size_t kTextRoom = 160;

    struct Reply {
        FailureReplies* owner = nullptr;
        ReplyAddress receiver;
        char command[kCommandRoom];
        char text[kTextRoom];
        bool taken = false;
        HeldMsg held;
    };

    Reply* Take();
    static void SendReply(FifoMsg* msg);
    static void Release(FifoMsg* msg);

    std::unique_ptr<Reply[]> mReplies;
    size_t mNext = 0;
    size_t mTaken = 0;
};

} // namespace server

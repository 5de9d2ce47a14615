// A command whose work may block. It lives in the real-time pool and travels between the threads, a stage
// on each: 1 and 3 on the engine thread, 2 and 4 on the driver thread. A stage that answers false, or
// throws, ends it. It is always destroyed on the engine thread, and no command overtakes another.
// A rendering runs all its stages at once.
#pragma once

#include "server/commands/packet.h"
#include "server/core/error_codes.h"
#include "server/core/world.h"

namespace server {

// A copy of some bytes in the real-time pool, with a zero behind them. Made and destroyed on the engine
// thread; any thread that owns the command may read it.
class PooledBytes {
public:
    PooledBytes() = default;
    PooledBytes(World* world, Bytes bytes);
    PooledBytes(World* world, const char* text) : PooledBytes(world, Bytes(text, std::strlen(text))) {}

    Bytes View() const { return {mData.get(), mSize}; }
    const char* Text() const { return mData.get(); }

private:
    struct Release {
        World* world;
        void operator()(char* block) const { World_Free(world, block); }
    };

    std::unique_ptr<char, Release> mData;
    size_t mSize = 0;
};

class QZ_SequencedCommand {
public:
    // Without a sender, replies go nowhere.
    QZ_SequencedCommand(World* world, const ReplyAddress* sender);
    virtual ~QZ_SequencedCommand() = default;

    // Copies what the stages need of the message. A result other than `errNone` fails the command.
    virtual int Init(qz_msg_iter& msg) { return errNone; }

    // Sends the command on its way; from here on it owns itself.
    void Start();
    // Destroys the command and gives its memory back.
    void Delete();

protected:
    virtual bool Stage1() { return true; }
    virtual bool Stage2() { return false; }
    virtual bool Stage3() { return false; }
    virtual void Stage4() {}

    // For `Init`: takes the next argument, if it is a blob, as the completion message.
    int ReadCompletionMsg(qz_msg_iter& msg);
    // For stage 3.
    void PerformCompletion();
    // For stage 4: "/done" to the sender.
    void SendDone(const char* name);
    void SendDoneWithIntValue(const char* name, int value);

    World* const mWorld;
    ReplyAddress mReplyAddress;
    PooledBytes mCompletionMsg;

private:
    static void DoSequencedCommand(FifoMsg* msg);
    static void FreeSequencedCommand(FifoMsg* msg);
    bool RunStage();
    void CallNextStage();
    void CallEveryStage();

    int mNextStage = 1;
    HeldMsg mHeld;
};

struct CommandDeleter {
    void operator()(QZ_SequencedCommand* command) const { command->Delete(); }
};
template <class Command>
using CommandPtr = std::unique_ptr<Command, CommandDeleter>;

// Constructs a command in the real-time pool. `QZ_SequencedCommand` must be its first base.
template <class Command, class... Arguments>
CommandPtr<Command> NewSequencedCommand(World* world, const ReplyAddress* sender, Arguments&&... arguments)
{
    void* memory = World_Alloc(world, sizeof(Command));
    try {
        return CommandPtr<Command>(new (memory)
                                       Command(world, sender, std::forward<Arguments>(arguments)...));
    } catch (...) {
        World_Free(world, memory);
        throw;
    }
}

// The whole of a handler whose command is a sequenced one.
template <class Command>
int StartSequencedCommand(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    auto command = NewSequencedCommand<Command>(world, sender);
    if (const int error = command->Init(msg))
        return error;
    command.release()->Start();
    return errNone;
}

} // namespace server

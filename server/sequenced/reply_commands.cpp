/*
 * Lets the engine thread answer a sender without doing the sending itself. Texts and packets are
 * copied into a command, so the caller may drop its own at once, and `Stage2` sends them from the
 * driver thread. Failures first try the places kept for them and turn to the pool when those are
 * taken.
 */
#include "server/sequenced/reply_commands.h"

#include "server/commands/replies.h"
#include "server/core/world.h"
#include "server/sequenced/sequenced_command.h"

namespace server {
namespace {

class SendReplyCmd final : public QZ_SequencedCommand {
public:
    SendReplyCmd(World* world, const ReplyAddress* receiver, Bytes packet)
        : QZ_SequencedCommand(world, receiver), mPacket(world, packet)
    {
    }

private:
    bool Stage2() override
    {
        mReplyAddress.Send(mPacket.View());
        // The work is done, so the command returns to the engine thread just to be freed.
        return false;
    }

    PooledBytes mPacket;
};

class SendFailureCmd final : public QZ_SequencedCommand {
public:
    // At most `kShortReplySize` bytes of the command name are looked at and copied; `PooledBytes`
    // puts the closing zero behind them.
    SendFailureCmd(World* world, const ReplyAddress* receiver, const char* command, const char* text)
        : QZ_SequencedCommand(world, receiver),
          mCommand(world, Bytes(command, strnlen(command, kShortReplySize))),
          mText(world, text)
    {
    }

private:
    bool Stage2() override
    {
        SendFailure(&mReplyAddress, mCommand.Text(), mText.Text());
        return false;
    }

    PooledBytes mCommand;
    PooledBytes mText;
};

} // namespace

void SendReplyFromEngine(World* world, const ReplyAddress* receiver, Bytes packet)
{
    NewSequencedCommand<SendReplyCmd>(world, receiver, packet).release()->Start();
}

void SendFailureFromEngine(World* world, const ReplyAddress* receiver, const char* command, const char* text)
{
    if (world->mHiddenWorld->mFailureReplies.Send(world, receiver, command, text))
        return;
    // A burst of more failures than there are places kept for them; the pool may still have room.
    try {
        NewSequencedCommand<SendFailureCmd>(world, receiver, command, text).release()->Start();
    } catch (const std::exception&) {
        // The exception stops here: the caller is already dealing with a failure, and gets no
        // second one.
        qzprintf("*** ERROR: a failure reply was lost, as too many were on their way\n");
    }
}

} // namespace server

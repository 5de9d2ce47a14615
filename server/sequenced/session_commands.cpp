// The commands by which a client registers, asks after the server, waits for it and ends it.
#include "server/audio/audio_driver.h"
#include "server/commands/replies.h"
#include "server/net/tcp_port.h"
#include "server/sequenced/handlers.h"
#include "server/sequenced/sequenced_command.h"

namespace server {
namespace {

// Adds the sender to the world's users or takes it out. The list is touched in stage 2, so in real
// time these changes follow one another on the driver thread and need no lock between them.
class NotifyCmd final : public QZ_SequencedCommand {
public:
    using QZ_SequencedCommand::QZ_SequencedCommand;

    int Init(qz_msg_iter& msg) override
    {
        // Any number but 0 registers; 0 unregisters.
        mOn = msg.geti();
        return errNone;
    }

private:
    static constexpr const char* kName = "/notify";

    bool Stage2() override
    {
        // Clients that have hung up give up their places here, where no registration can overtake that.
        std::vector<ReplyAddress>& users = mWorld->mHiddenWorld->mUsers;
        std::erase_if(users, IsClosedConnection);

        // Looked up after the clearing above, because erasing from the vector would make the
        // iterator invalid.
        const auto place = std::ranges::find(users, mReplyAddress);
        if (!mOn)
            Unregister(users, place);
        else if (place != users.end())
            Fail("notify: already registered\n", "/notify : already registered\n");
        else
            Register(users);
        return false;
    }

    void Register(std::vector<ReplyAddress>& users)
    {
        // Closed connections are already gone from the count. With `mMaxUsers` at 2, a third
        // client is refused.
        if (users.size() >= mWorld->mHiddenWorld->mMaxUsers)
            return Fail("too many users\n");
        users.push_back(mReplyAddress);
        SendDone(kName);
    }

    void Unregister(std::vector<ReplyAddress>& users, std::vector<ReplyAddress>::iterator place)
    {
        if (place == users.end())
            return Fail("not registered\n");
        *place = users.back();
        // The last user has been copied into the gap, so nothing else has to move, but the order
        // is not kept: taking A out of A, B, C leaves C, B.
        users.pop_back();
        SendDone(kName);
    }

    // The text for the terminal may differ from the one in the reply; without one, the reply is
    // printed.
    void Fail(const char* reply, const char* printed = nullptr)
    {
        SendFailure(&mReplyAddress, kName, reply);
        qzprintf("%s", printed ? printed : reply);
    }

    bool mOn = false;
};

// Reports the world's load and counts from stage 2 and ends there. It has no `Init` of its own, so
// arguments are ignored.
class AudioStatusCmd final : public QZ_SequencedCommand {
    using QZ_SequencedCommand::QZ_SequencedCommand;

    bool Stage2() override
    {
        const HiddenWorld& hidden = *mWorld->mHiddenWorld;
        const QZ_AudioDriver* driver = hidden.mAudioDriver.get();
        // The engine thread may change these counters meanwhile. Each number is read whole, but
        // together they need not belong to the same moment.
        const auto count = [](const std::atomic<int32_t>& counter) {
            return counter.load(std::memory_order_relaxed);
        };
        // Without a driver both loads are 0, and the nominal sample rate stands in for the
        // measured one.
        SendMessage(&mReplyAddress, "/status.reply", 1, count(mWorld->mUnitCount), count(mWorld->mSynthCount),
                    count(mWorld->mGroupCount), count(hidden.mSynthDefCount),
                    static_cast<float>(driver ? driver->AverageLoad() : 0),
                    static_cast<float>(driver ? driver->PeakLoad() : 0), mWorld->mSampleRate,
                    driver ? driver->MeasuredSampleRate() : mWorld->mSampleRate);
        return false;
    }
};

// Goes through all four stages, so its last one follows that of every command started before it.
class BarrierCommand : public QZ_SequencedCommand {
    using QZ_SequencedCommand::QZ_SequencedCommand;

    // Both are final, since a derived command that answered false here would end before its stage
    // 4 and never reply.
    bool Stage2() final { return true; }
    bool Stage3() final { return true; }
};

class SyncCmd final : public BarrierCommand {
public:
    using BarrierCommand::BarrierCommand;

    int Init(qz_msg_iter& msg) override
    {
        mID = msg.geti();
        return errNone;
    }

private:
    // Sent from the last stage, so the client learns that commands started earlier have finished.
    // The ID comes back unchanged, to tell one wait from another.
    void Stage4() override { SendMessage(&mReplyAddress, "/synced", mID); }

    int32_t mID = 0;
};

class AudioQuitCmd final : public BarrierCommand {
    using BarrierCommand::BarrierCommand;

    void Stage4() override
    {
        SendDone("/quit");
        // Comes after the reply, because the thread waiting for this semaphore may then begin to
        // take the world down.
        mWorld->mHiddenWorld->mQuitSemaphore.Release();
    }
};

} // namespace

// An error from `Init` is returned at once; failures to register are found in stage 2 and go to
// the sender as replies.
int meth_notify(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<NotifyCmd>(world, msg, sender);
}

int meth_status(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<AudioStatusCmd>(world, msg, sender);
}

int meth_sync(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<SyncCmd>(world, msg, sender);
}

int meth_quit(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<AudioQuitCmd>(world, msg, sender);
}

} // namespace server

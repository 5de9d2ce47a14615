// A sequenced command whose stages a plug-in supplies.
#include "server/commands/replies.h"
#include "server/sequenced/handlers.h"
#include "server/sequenced/sequenced_command.h"

namespace server {
namespace {

// Everything here is kept by pointer, not copied: the name and the data must stay valid until the
// last stage or cleanup that uses them.
struct PlugInStages {
    const char* name;
    void* data;
    AsyncStageFunc stage2, stage3, stage4;
    AsyncCleanupFunc cleanup;
};

class AsyncPlugInCmd final : public QZ_SequencedCommand {
public:
    AsyncPlugInCmd(World* world, const ReplyAddress* sender, const PlugInStages& stages, Bytes completion)
        : QZ_SequencedCommand(world, sender), mStages(stages)
    {
        // An empty message is not copied, so the pool is not asked for a block that would hold
        // just the closing zero.
        if (!completion.empty())
            mCompletionMsg = PooledBytes(world, completion);
    }

    ~AsyncPlugInCmd() override
    {
        // Whichever stage ends the command, its destruction calls the cleanup. A destructor may
        // not let an exception out, so one thrown by the plug-in is caught here.
        if (mStages.cleanup)
            ReportingExceptions([this] { mStages.cleanup(mWorld, mStages.data); });
    }

private:
    // A stage left null counts as passed: with a null `stage2` the command still reaches `stage3`.
    bool Call(AsyncStageFunc stage) const { return !stage || stage(mWorld, mStages.data); }

    bool Stage2() override { return Call(mStages.stage2); }

    bool Stage3() override
    {
        if (!Call(mStages.stage3))
            return false;
        // Performed after the plug-in's third stage has succeeded, and before the fourth can
        // report "/done".
        PerformCompletion();
        return true;
    }

    void Stage4() override
    {
        // Without a name the fourth stage still runs, but no "/done" follows.
        if (Call(mStages.stage4) && mStages.name)
            SendDone(mStages.name);
    }

    PlugInStages mStages;
};

} // namespace

int PerformAsynchronousCommand(World* world, void* replyAddr, const char* cmdName, void* cmdData,
                               AsyncStageFunc stage2, AsyncStageFunc stage3, AsyncStageFunc stage4,
                               AsyncCleanupFunc cleanup, int completionMsgSize, void* completionMsgData)
{
    const PlugInStages stages{cmdName, cmdData, stage2, stage3, stage4, cleanup};
    const Bytes completion = completionMsgData && completionMsgSize > 0
                                 ? Bytes(static_cast<const char*>(completionMsgData), completionMsgSize)
                                 : Bytes();
    const auto* sender = static_cast<const ReplyAddress*>(replyAddr);
    // Ownership is released before the start, because the command deletes itself; in a rendering
    // it is already gone when `Start` returns.
    NewSequencedCommand<AsyncPlugInCmd>(world, sender, stages, completion).release()->Start();
    return errNone;
}

} // namespace server

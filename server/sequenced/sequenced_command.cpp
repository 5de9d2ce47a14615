/*
 * Moves a command through its stages. In real time `CallNextStage` runs one stage and then posts
 * the command itself to the other thread, where `DoSequencedCommand` continues it or
 * `FreeSequencedCommand` ends it. In a rendering `CallEveryStage` does it all in a loop on the
 * calling thread.
 */
#include "server/sequenced/sequenced_command.h"

#include "server/audio/audio_driver.h"
#include "server/commands/dispatch.h"
#include "server/commands/replies.h"

namespace server {

PooledBytes::PooledBytes(World* world, Bytes bytes)
    : mData(static_cast<char*>(World_Alloc(world, bytes.size() + 1)), Release{world}), mSize(bytes.size())
{
    *std::copy(bytes.begin(), bytes.end(), mData.get()) = 0;
}

QZ_SequencedCommand::QZ_SequencedCommand(World* world, const ReplyAddress* sender)
    : mWorld(world), mReplyAddress(sender ? *sender : ReplyAddress())
{
}

void QZ_SequencedCommand::Start()
{
    if (mWorld->mRealTime)
        CallNextStage();
    else
        CallEveryStage();
}

void QZ_SequencedCommand::Delete()
{
    // The world is read first, since the members are gone once the destructor has run.
    World* world = mWorld;
    void* memory = this;
    this->~QZ_SequencedCommand();
    World_Free(world, memory);
}

int QZ_SequencedCommand::ReadCompletionMsg(qz_msg_iter& msg)
{
    // A missing argument or one of another type is no error: the command just has no completion
    // message.
    if (!msg.remain() || msg.nextTag('b') != 'b')
        return errNone;
    const Bytes blob = msg.getBlob();
    if (msg.malformed)
        return errWrongArgType;
    if (!blob.empty())
        mCompletionMsg = PooledBytes(mWorld, blob);
    return errNone;
}

void QZ_SequencedCommand::PerformCompletion()
{
    if (!mCompletionMsg.View().empty())
        PerformCompletionMsg(mWorld, mCompletionMsg.View(), &mReplyAddress);
}

void QZ_SequencedCommand::SendDone(const char* name)
{
    server::SendDone(&mReplyAddress, name);
}

void QZ_SequencedCommand::SendDoneWithIntValue(const char* name, int value)
{
    server::SendDoneWithIntValue(&mReplyAddress, name, value);
}

void QZ_SequencedCommand::DoSequencedCommand(FifoMsg* msg)
{
    static_cast<QZ_SequencedCommand*>(msg->mData)->CallNextStage();
}

void QZ_SequencedCommand::FreeSequencedCommand(FifoMsg* msg)
{
    static_cast<QZ_SequencedCommand*>(msg->mData)->Delete();
}

// Answers whether the command goes on.
bool QZ_SequencedCommand::RunStage()
{
    bool goesOn = false;
    ReportingExceptions([&] {
        // The counter moves on before the stage runs. A stage that throws leaves `goesOn` false,
        // as does stage 4, so both end the command.
        switch (mNextStage++) {
        case 1:
            goesOn = Stage1();
            break;
        case 2:
            goesOn = Stage2();
            break;
        case 3:
            goesOn = Stage3();
            break;
        default:
            Stage4();
        }
    });
    return goesOn;
}

void QZ_SequencedCommand::CallNextStage()
{
    // Must be worked out before `RunStage`, which advances the counter.
    const bool onEngine = mNextStage % 2 == 1;
    const bool goesOn = RunStage();
    const FifoMsg msg{goesOn ? DoSequencedCommand : FreeSequencedCommand, nullptr, this, mWorld};
    QZ_AudioDriver& driver = *mWorld->mHiddenWorld->mAudioDriver;
    // After a driver stage the command goes back in either case, to continue or to be freed. If
    // stage 2 answers false, the engine thread receives `FreeSequencedCommand`. Once sent, the
    // command may already be gone, so nothing may touch it afterwards.
    if (!onEngine)
        driver.SendMsgToEngine(msg, mHeld);
    else if (goesOn)
        driver.SendMsgFromEngine(msg, mHeld);
    else
        Delete();
}

void QZ_SequencedCommand::CallEveryStage()
{
    while (RunStage()) {
    }
    Delete();
}

} // namespace server

/*
 * Sends failure replies from a fixed array of places, without allocating for each reply. `Send`
 * takes a place, fills it and hands it over as a message whose perform step is `SendReply` and
 * whose free step is `Release`, which gives the place back.
 */
#include "server/core/failure_replies.h"

#include "server/audio/audio_driver.h"
#include "server/commands/replies.h"
#include "server/core/world.h"

#include <cstring>

namespace server {
namespace {

// The terminator must fit too: 63 characters fit in 64, but 64 do not.
template <size_t size>
bool Fits(const char* text)
{
    return strnlen(text, size) < size;
}

template <size_t size>
void Copy(char (&room)[size], const char* text)
{
    std::memcpy(room, text, std::strlen(text) + 1);
}

} // namespace

FailureReplies::FailureReplies() : mReplies(std::make_unique<Reply[]>(kCount)) {}

bool FailureReplies::Send(World* world, const ReplyAddress* receiver, const char* command, const char* text)
{
    // Checked before a place is taken, so a refusal has nothing to give back, and `Copy` can rely
    // on it.
    if (!Fits<kCommandRoom>(command) || !Fits<kTextRoom>(text))
        return false;
    Reply* reply = Take();
    if (!reply)
        return false;
    reply->receiver = receiver ? *receiver : ReplyAddress();
    Copy(reply->command, command);
    Copy(reply->text, text);
    const FifoMsg msg{SendReply, Release, reply, world};
    if (QZ_AudioDriver* driver = world->mHiddenWorld->mAudioDriver.get(); driver && world->mRealTime) {
        driver->SendMsgFromEngine(msg, reply->held);
    } else {
        // Without a driver or real time there is no queue to go through, so both steps run here,
        // in the same order.
        FifoMsg atOnce = msg;
        atOnce.Perform();
        atOnce.Free();
    }
    return true;
}

FailureReplies::Reply* FailureReplies::Take()
{
    if (mTaken == kCount)
        return nullptr;
    // Starts behind the place given last, so places are reused in turn and a free one is usually
    // found at once.
    for (size_t tried = 0; tried < kCount; ++tried) {
        Reply& reply = mReplies[mNext];
        mNext = (mNext + 1) % kCount;
        if (!reply.taken) {
            reply.taken = true;
            reply.owner = this;
            ++mTaken;
            return &reply;
        }
    }
    return nullptr;
}

void FailureReplies::SendReply(FifoMsg* msg)
{
    auto* reply = static_cast<Reply*>(msg->mData);
    SendFailure(&reply->receiver, reply->command, reply->text);
}

// The writer frees what it wrote, so this runs on the engine thread, which alone takes places.
void FailureReplies::Release(FifoMsg* msg)
{
    auto* reply = static_cast<Reply*>(msg->mData);
    reply->taken = false;
    --reply->owner->mTaken;
}

} // namespace server

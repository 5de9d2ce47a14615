/*
 * Carries requests from the engine thread to the driver thread, where the file is read or written.
 * `requestTransfer` copies the request into the real-time pool and sends it with two callbacks:
 * `perform` does the file work, and `release` returns the memory to the pool. `perform` looks the
 * buffer up again by number and gives up silently if it no longer matches the request.
 */
#include "plugins/files/transfer.h"

#include "platform/sound_files/sound_writing.h"
#include "plugins/common/buffer_access.h"

#include <exception>
#include <sndfile.h>

namespace units {
namespace {

// The channel count of the file matters as much as the buffer's identity, because libsndfile moves
// whole frames of the file's own width. A four-channel file read into a stereo buffer would
// overrun the space meant for the frames.
bool canServe(const SndBuf& buffer, const SndBuf& seen)
{
    if (!buffer.soundFile || buffer.data != seen.data || buffer.frames != seen.frames
        || buffer.channels != seen.channels)
        return false;
    SF_INFO info{};
    sf_command(buffer.soundFile, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    return info.channels == buffer.channels;
}

void perform(FifoMsg* message)
{
    const Transfer& transfer = *static_cast<Transfer*>(message->mData);
    const SndBuf& buffer = message->mWorld->mSndBufsDriverSide[transfer.bufferNumber];
    if (!canServe(buffer, transfer.seen))
        return;
    float* frames = frameAt(buffer, transfer.firstFrame);
    if (transfer.direction == Transfer::Direction::fromFile) {
        const sf_count_t read = sf_readf_float(buffer.soundFile, frames, transfer.frameCount);
        // The read comes up short at the end of the file. If 40 of 64 stereo frames arrive,
        // samples 80 to 127 are zeroed, so no old sound is left there.
        std::fill(frames + read * buffer.channels, frames + transfer.frameCount * buffer.channels, 0.0f);
    } else if (!writeFrames(buffer.soundFile, frames, transfer.frameCount)) {
        message->mWorld->mInterfaceTable->print("FileOut: %s\n", sf_strerror(buffer.soundFile));
    }
}

void release(FifoMsg* message)
{
    message->mWorld->mInterfaceTable->rtFree(message->mWorld, message->mData);
}

} // namespace

void requestTransfer(World& world, const Transfer& transfer)
{
    const InterfaceTable& server = *world.mInterfaceTable;
    try {
        FifoMsg message{perform, release, new (server.rtAlloc(&world, sizeof transfer)) Transfer(transfer),
                        &world};
        if (server.sendMsgFromEngine(&world, message))
            return;
        // A refused message will not run its callbacks, so the copy is freed by hand.
        release(&message);
    } catch (const std::exception&) {
        // The pool is exhausted. A destructor calls this too, so the error must stop here.
    }
    server.print("A sound file lost %d frames: the server is overloaded.\n", transfer.frameCount);
}

} // namespace units

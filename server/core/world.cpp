// What a running world offers: its pool, its lock, its rates and copies of its buffers.
#include "server/core/world.h"

#include "server/core/error_codes.h"

#include <numbers>
#include <stdexcept>

namespace server {
namespace {

// Gives `out` room for the buffer's samples. False when there is no memory.
bool Resize(SndBuf* out, int32_t samples)
{
    // A block of the right size is used again. Otherwise the old one is freed first, so after a
    // failure the old samples are gone and `data` is null. For 0 samples `zalloc` gives null,
    // which counts as success. The caller sets the sizes.
    if (!out->data || out->samples != samples) {
        std::free(out->data);
        out->data = static_cast<float*>(zalloc(samples, sizeof(float)));
    }
    return out->data || samples == 0;
}

} // namespace

void Rate_Init(Rate* rate, double sampleRate, int blockLength)
{
    rate->mSampleRate = sampleRate;
    rate->mSampleDuration = 1 / sampleRate;
    rate->mBlockDuration = blockLength / sampleRate;
    rate->mBlocksPerSecond = 1 / rate->mBlockDuration;
    rate->mBlockSlope = 1.0 / blockLength;
    rate->mRadiansPerSample = 2 * std::numbers::pi / sampleRate;
    rate->mBlockLength = blockLength;
    rate->mThirdCount = blockLength / 3;
    rate->mThirdRemainder = blockLength % 3;
    // A block of 64 splits into 21 groups of three and 1 left over, with a slope of 1/21. A block
    // shorter than 3 has no groups, and 0 stands in for the division by zero.
    rate->mThirdSlope = rate->mThirdCount ? 1.0 / rate->mThirdCount : 0;
}

void World_SetSampleRate(World* world, double sampleRate)
{
    world->mSampleRate = sampleRate;
    Rate_Init(&world->mAudioRateInfo, sampleRate, world->mBlockSize);
    // The control rate has one sample per block: 48000 Hz in blocks of 64 gives 750 Hz with a
    // block length of 1. `mBlockSize` must therefore be set before this call.
    Rate_Init(&world->mControlRateInfo, sampleRate / world->mBlockSize, 1);
}

void World_Start(World* world)
{
    constexpr int32_t kNeverWritten = -1;
    HiddenWorld& hidden = *world->mHiddenWorld;
    world->mBlockCounter = 0;
    // The counter starts at 0, so a bus still marked 0 would pass for one written in the first
    // block.
    std::ranges::fill(hidden.mAudioBusWriteBlock, kNeverWritten);
    std::ranges::fill(hidden.mControlBusWriteBlock, kNeverWritten);
    // Allocated only now because definitions loaded earlier may have raised `mMaxWireBuffers`.
    // Once `mRunning` is set, `ClaimWireBuffers` refuses to raise it.
    hidden.mWireMemory = NewSampleMemory(hidden.mMaxWireBuffers * world->mBlockSize);
    world->mRunning = true;
}

void* World_Alloc(World* world, size_t size)
{
    return world->mHiddenWorld->mAllocPool.Alloc(size);
}

void* World_Realloc(World* world, void* block, size_t size)
{
    try {
        return world->mHiddenWorld->mAllocPool.Realloc(block, size);
    } catch (const std::runtime_error&) {
        // The pool throws only when it is full; say which call found it so.
        throw std::runtime_error(
            "realloc failed, increase server's memory allocation (e.g. via ServerOptions)");
    }
}

void World_Free(World* world, void* block)
{
    world->mHiddenWorld->mAllocPool.Free(block);
}

size_t World_TotalFree(World* world)
{
    return world->mHiddenWorld->mAllocPool.TotalFree();
}

size_t World_LargestFreeChunk(World* world)
{
    return world->mHiddenWorld->mAllocPool.LargestFreeChunk();
}

void World_NRTLock(World* world)
{
    world->mNRTLock->lock();
}

void World_NRTUnlock(World* world)
{
    world->mNRTLock->unlock();
}

int World_CopySndBuf(World* world, uint32_t index, SndBuf* out, bool onlyIfChanged, bool& didChange,
                     int32_t* copiedChangeCount)
{
    if (index >= world->mBufferCount)
        return errIndexOutOfRange;
    // The count is read before the samples, so a change during the copy shows the next time.
    SndBufChangeCounts& counts = world->mSndBufChangeCounts[index];
    const int32_t changeCount = counts.mChangeCount.load(std::memory_order_relaxed);
    const int32_t lastCopied = counts.mCopiedChangeCount.load(std::memory_order_relaxed);
    // A caller with its own count follows the buffer independently: at change count 5 its own 3
    // means a change, even if another reader has already stored 5 in the shared count.
    didChange = changeCount != (copiedChangeCount ? *copiedChangeCount : lastCopied);
    if (onlyIfChanged && !didChange)
        return errNone;

    // Held until the samples are copied, so no other holder of the lock can replace them
    // meanwhile. An unchanged buffer returned above without waiting for it.
    const std::lock_guard lock(*world->mNRTLock);
    SndBuf copy = world->mSndBufsDriverSide[index];
    if (!copy.data) // an empty buffer has no sizes either
        copy.channels = copy.samples = copy.frames = copy.mask = copy.mask1 = 0;
    // On failure `out` is emptied, as its old block is already freed, and no count is stored, so a
    // change still shows at the next call.
    if (!Resize(out, copy.samples)) {
        *out = {};
        return errFailed;
    }
    std::copy_n(copy.data, copy.samples, out->data);
    copy.data = out->data;
    // The open file stays with the world's own buffer; the copy owns nothing but its samples.
    copy.soundFile = nullptr;
    *out = copy;
    counts.mCopiedChangeCount.store(changeCount, std::memory_order_relaxed);
    if (copiedChangeCount)
        *copiedChangeCount = changeCount;
    return errNone;
}

} // namespace server

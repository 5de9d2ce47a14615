/*
 * Moves samples between the caller's channels and the audio buses, and places timed bundles within
 * a block. `World_ComputeBlock` drives the rest in a fixed order: inputs, bundles, node tree,
 * outputs, and only then the clock and the block counter. `mBlockCounter` ties the steps together,
 * since a bus stamped with it counts as written in this block. `BlockClock` derives each block's
 * end from a start time and a number of blocks.
 */
#include "server/core/block.h"

#include "platform/host_clock.h"
#include "server/core/osc_clock.h"
#include "server/plugin_api/node.h"
#include "server/plugin_api/world.h"

#include <algorithm>
#include <cmath>

namespace server {
namespace {

void CopySamples(const float* from, size_t fromStride, float* to, size_t toStride, size_t count)
{
    if (fromStride == 1 && toStride == 1) {
        std::copy_n(from, count, to);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        to[i * toStride] = from[i * fromStride];
}

// Input buses follow the output buses: with 8 outputs and 2 inputs, the inputs land on buses 8 and
// 9. Channels beyond the last input bus are ignored.
void TakeInputs(World* world, const AudioChannels& channels, size_t frame)
{
    int32_t bus = world->mOutputChannelCount;
    const int32_t end = bus + world->mInputChannelCount;
    const size_t stride = channels.inputStride;
    for (const float* channel : channels.inputs) {
        if (!channel || bus == end)
            continue;
        CopySamples(channel + frame * stride, stride, World_AudioBus(world, bus), 1, world->mBlockSize);
        world->mAudioBusWriteBlock[bus++] = world->mBlockCounter;
    }
}

void DeliverOutputs(const World* world, const AudioChannels& channels, size_t frame)
{
    int32_t bus = 0;
    const size_t stride = channels.outputStride;
    for (float* channel : channels.outputs) {
        if (!channel || bus == world->mOutputChannelCount)
            continue;
        // Nothing here clears a bus, so the stamp tells this block's samples from those of an
        // earlier one.
        if (world->mAudioBusWriteBlock[bus] == world->mBlockCounter)
            CopySamples(World_AudioBus(world, bus), 1, channel + frame * stride, stride, world->mBlockSize);
        ++bus;
    }
}

// Where in the block a bundle's time falls: the whole part is its nearest sample, the fraction how far
// past that sample's middle it lies.
float PositionInBlock(const BlockClock& clock, int64_t bundleTime)
{
    const auto distance = static_cast<float>(OSCTimeDifference(bundleTime, clock.BlockTime()));
    // The half makes the later floor round to the nearest sample: a distance of 10.3 samples gives
    // 10.8, so sample 10, and 10.7 gives 11.2, so sample 11.
    return static_cast<float>(distance * clock.SamplesPerOSCUnit() + 0.5);
}

// Tells the synths that a bundle makes where in the block it falls.
void SetCommandOffset(World* world, float position)
{
    const float sample = std::floor(position);
    // A late bundle has a negative position and starts at sample 0. The fraction still comes from
    // the unclamped sample: -3.2 floors to -4 and leaves about 0.8.
    world->mSampleOffset = static_cast<int32_t>(std::clamp<double>(sample, 0, world->mBlockSize - 1));
    world->mSubsampleOffset = position - sample;
}

} // namespace

BlockClock::BlockClock(double sampleRate, int blockSize) : mSamplesPerOSCUnit(sampleRate / oscUnitsPerSecond)
{
    SetPace(sampleRate, blockSize);
}

void BlockClock::SetPace(double sampleRate, int blockSize)
{
    // Starts a new count at the present block. Otherwise the blocks already counted would be
    // measured again at the new pace, and the time would jump.
    SetTime(mBlockOSCTime);
    mPace = sampleRate;
    const bool isWhole = sampleRate == std::floor(sampleRate) && sampleRate < INT32_MAX;
    mWholePace = isWhole ? static_cast<int64_t>(sampleRate) : 0;
    mBlockSize = blockSize;
}

void BlockClock::SetTime(int64_t blockTime)
{
    mBlockOSCTime = mStartTime = blockTime;
    mBlocksSinceStart = 0;
}

int64_t BlockClock::BlockEndTime() const
{
    return OSCTimeSum(mStartTime, SpanOf((mBlocksSinceStart + 1) * mBlockSize));
}

void BlockClock::Advance()
{
    // Must come before the count goes up, as `BlockEndTime` adds one to it.
    mBlockOSCTime = BlockEndTime();
    ++mBlocksSinceStart;
}

int64_t BlockClock::SpanOf(int64_t samples) const
{
    constexpr int64_t unitsPerSecond = int64_t{1} << 32;
    if (mWholePace <= 0)
        return static_cast<int64_t>(std::floor(static_cast<double>(samples) * oscUnitsPerSecond / mPace));
    // Whole seconds and the remainder are converted apart to stay exact: at 48000, 72000 samples
    // give 2^32 + 24000 * 2^32 / 48000, or 1.5 seconds. The remainder is below 2^31, so its
    // product with 2^32 fits in 64 bits.
    return samples / mWholePace * unitsPerSecond + samples % mWholePace * unitsPerSecond / mWholePace;
}

void World_Run(World* world)
{
    world->mRootGroup->mCalcFunc(world->mRootGroup);
}

void World_ComputeBlock(World* world, const AudioChannels& channels, size_t frame, BlockClock& clock,
                        BundleSource& bundles)
{
    TakeInputs(world, channels, frame);

    // A bundle belongs to the block that holds its nearest sample, so one at the very end of a block, or
    // a hair before it, falls on the first sample of the next.
    const int64_t endTime = clock.BlockEndTime();
    for (int64_t time = bundles.NextTime(); time < endTime && time != kNever; time = bundles.NextTime()) {
        const float position = PositionInBlock(clock, time);
        // The bundle stays in the source and is met again in the next block.
        if (std::floor(position) >= static_cast<float>(world->mBlockSize))
            break;
        SetCommandOffset(world, position);
        bundles.PerformNext();
    }
    world->mSampleOffset = 0;
    world->mSubsampleOffset = 0;

    World_Run(world);
    DeliverOutputs(world, channels, frame);

    clock.Advance();
    // Counted as unsigned because signed overflow is undefined. It follows `DeliverOutputs`, which
    // compares stamps with the old value.
    world->mBlockCounter = static_cast<int32_t>(static_cast<uint32_t>(world->mBlockCounter) + 1);
}

} // namespace server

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
        if (world->mAudioBusWriteBlock[bus] == world->mBlockCounter)
            CopySamples(World_AudioBus(world, bus), 1, channel + frame * stride, stride, world->mBlockSize);
        ++bus;
    }
}

// Tells the synths that a bundle makes where in the block it falls.
void SetCommandOffset(World* world, const BlockClock& clock, int64_t bundleTime)
{
    const auto distance = static_cast<float>(OSCTimeDifference(bundleTime, clock.mBlockOSCTime));
    const auto position = static_cast<float>(distance * clock.mSamplesPerOSCUnit + 0.5);
    const float sample = std::floor(position);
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
    mBlockOSCDuration = static_cast<int64_t>(blockSize * oscUnitsPerSecond / sampleRate);
}

void World_Run(World* world)
{
    world->mRootGroup->mCalcFunc(world->mRootGroup);
}

void World_ComputeBlock(World* world, const AudioChannels& channels, size_t frame, BlockClock& clock,
                        BundleSource& bundles)
{
    TakeInputs(world, channels, frame);

    const int64_t endTime = OSCTimeSum(clock.mBlockOSCTime, clock.mBlockOSCDuration);
    for (int64_t time = bundles.NextTime(); time <= endTime && time != kNever; time = bundles.NextTime()) {
        SetCommandOffset(world, clock, time);
        bundles.PerformNext();
    }
    world->mSampleOffset = 0;
    world->mSubsampleOffset = 0;

    World_Run(world);
    DeliverOutputs(world, channels, frame);

    clock.mBlockOSCTime = endTime;
    world->mBlockCounter = static_cast<int32_t>(static_cast<uint32_t>(world->mBlockCounter) + 1);
}

} // namespace server

// Reading and writing buses. An audio bus is never cleared: its stamp tells whether it holds samples
// of this block, so the first writer copies and the later ones add.
#pragma once

#include "plugins/common/ports.h"

namespace units {

// Calls `use(channel, bus)` for those of `channels` buses, from the one that input 0 names, that exist.
template <typename Use>
void forEachBus(const Ports& ports, int channels, Use use)
{
    const World& world = ports.world();
    const int64_t busCount = ports.isAudioRate() ? world.mAudioBusCount : world.mControlBusCount;
    const int64_t first = ports.index(0, busCount);
    for (int channel = 0; first >= 0 && channel < channels && first + channel < busCount; ++channel)
        use(channel, size_t(first + channel));
}

inline void readAudioBus(const World& world, size_t bus, float* out, int length)
{
    if (world.mAudioBusWriteBlock[bus] == world.mBlockCounter)
        std::copy_n(World_AudioBus(&world, bus), length, out);
    else
        std::fill_n(out, length, 0.0f);
}

// The bus's block, ready to be added to.
inline float* openAudioBus(World& world, size_t bus)
{
    float* samples = World_AudioBus(&world, bus);
    if (world.mAudioBusWriteBlock[bus] != world.mBlockCounter) {
        world.mAudioBusWriteBlock[bus] = world.mBlockCounter;
        std::fill_n(samples, world.mBlockSize, 0.0f);
    }
    return samples;
}

inline void mixInto(float* bus, Input signal, int length)
{
    if (signal.varies)
        forEachSample(length, [=](int i) { bus[i] += signal.values[i]; });
    else
        forEachSample(length, [=, value = signal.first()](int i) { bus[i] += value; });
}

} // namespace units

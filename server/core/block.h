// One block of the engine's work, the same for an audio device and for a rendering: take the inputs,
// perform the bundles that fall due, run the tree and deliver the outputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace server {

struct World;

// The samples of one buffer: for each channel its first sample. A null channel is left out and takes no
// bus. Outputs come zeroed, since one whose bus nobody wrote is left untouched.
struct AudioChannels {
    std::span<const float* const> inputs;
    std::span<float* const> outputs;
    size_t inputStride = 1; // from one frame to the next: 1, or the channel count when interleaved
    size_t outputStride = 1;
};

// Where the next block lies in OSC time.
struct BlockClock {
    int64_t mBlockOSCTime = 0;
    int64_t mBlockOSCDuration = 0;
    double mSamplesPerOSCUnit = 0;

    BlockClock() = default;
    BlockClock(double sampleRate, int blockSize);

    // Changes the duration alone, to follow a device that runs a little fast or slow.
    void SetPace(double sampleRate, int blockSize);
};

// Timed bundles, earliest first.
class BundleSource {
public:
    // `kNever` when there are no more.
    virtual int64_t NextTime() const = 0;
    // Performs the earliest bundle and drops it.
    virtual void PerformNext() = 0;

protected:
    ~BundleSource() = default;
};

// Computes the block that starts `frame` frames into the channels, and advances the clock. What
// `bundles` throws abandons the block.
void World_ComputeBlock(World* world, const AudioChannels& channels, size_t frame, BlockClock& clock,
                        BundleSource& bundles);

// Runs the node tree once.
void World_Run(World* world);

} // namespace server

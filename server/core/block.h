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

// Where the next block lies in OSC time. Block ends are counted from a start, rather than summed, so
// that a long rendering does not drift: none is later than exact, and at a whole sample rate none is
// earlier by a whole OSC unit.
class BlockClock {
public:
    BlockClock() = default;
    BlockClock(double sampleRate, int blockSize);

    // Changes the duration alone, to follow a device that runs a little fast or slow.
    void SetPace(double sampleRate, int blockSize);
    void SetTime(int64_t blockTime);

    int64_t BlockTime() const { return mBlockOSCTime; }
    int64_t BlockEndTime() const;
    double SamplesPerOSCUnit() const { return mSamplesPerOSCUnit; }
    void Advance();

private:
    int64_t SpanOf(int64_t samples) const;

    int64_t mBlockOSCTime = 0;
    double mSamplesPerOSCUnit = 0;
    double mPace = 0;       // samples per second
    int64_t mWholePace = 0; // the same when it is a whole number, else 0
    int mBlockSize = 0;
    int64_t mStartTime = 0;
    int64_t mBlocksSinceStart = 0;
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

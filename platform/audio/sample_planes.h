/*
 * Keeps all channels in one zeroed block, one after another, with a pointer to the start of each.
 */
#pragma once

#include <span>
#include <vector>

// Silent buffers of equal length, one for each channel.
class SamplePlanes {
public:
    SamplePlanes(int channels, int frames) : mSamples(size_t(channels) * size_t(frames))
    {
        for (int channel = 0; channel < channels; ++channel)
            mPlanes.push_back(mSamples.data() + size_t(channel) * size_t(frames));
    }
    // A copied mPlanes would still point into the samples of the original.
    SamplePlanes(const SamplePlanes&) = delete;
    SamplePlanes& operator=(const SamplePlanes&) = delete;

    std::span<float* const> planes() const { return mPlanes; }

private:
    std::vector<float> mSamples;
    std::vector<float*> mPlanes;
};

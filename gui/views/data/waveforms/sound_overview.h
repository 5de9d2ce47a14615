// The samples that a sound-file view shows. One stored frame stands for a block of the file's frames, and
// holds for each channel the block's sample of the largest magnitude.
#pragma once

#include "gui/views/data/waveforms/waveform.h"

struct OpenSoundFile;

struct SoundOverview {
    static constexpr int defaultBlockSize = 64;

    std::vector<float> samples; // interleaved
    int channels = 0;
    double sampleRate = 0;
    float blockSize = defaultBlockSize;

    Waveform waveform() const { return {samples, channels}; }
    int frames() const { return waveform().frames(); }
    double fileFrames() const { return double(frames()) * blockSize; }

    // Silence. Empty when there would be no samples, or too many.
    static std::optional<SoundOverview> bufAlloc(int channels, int64_t frames, double sampleRate,
                                                 float blockSize);

    // From the file's present position. What the file lacks stays silent.
    void readBlocks(OpenSoundFile& file, int framesPerBlock);
};

/*
 * Shrinks a sound file to one peak per block and channel: bufAlloc makes the zeroed samples, and
 * readBlocks then raises them to the peaks as it reads the file piece by piece.
 */
#include "gui/views/data/waveforms/sound_overview.h"

#include "lang/primitives/system/open_files.h"

#include <cmath>

namespace {

// The positive one wins a tie.
float peakOf(float a, float b)
{
    return std::abs(b) > std::abs(a) || (b == -a && b > 0) ? b : a;
}

} // namespace

std::optional<SoundOverview> SoundOverview::bufAlloc(int channels, int64_t frames, double sampleRate,
                                                     float blockSize)
{
    // Bounding the frames by a division keeps frames * channels within an int. For 2 channels the
    // most is 1073741823 frames.
    if (channels <= 0 || frames <= 0 || frames > INT32_MAX / channels)
        return std::nullopt;
    try {
        return SoundOverview{std::vector<float>(size_t(frames * channels)), channels, sampleRate, blockSize};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void SoundOverview::readBlocks(OpenSoundFile& file, int framesPerBlock)
{
    constexpr int64_t framesPerRead = 4096;
    std::vector<float> piece(size_t(framesPerRead * channels));
    const int64_t wanted = int64_t{frames()} * framesPerBlock;
    for (int64_t frame = 0; frame < wanted;) {
        const int64_t count =
            sf_readf_float(file.file.get(), piece.data(), std::min(framesPerRead, wanted - frame));
        if (count <= 0)
            return;
        for (int64_t i = 0; i < count; ++i, ++frame) {
            // The division comes first and drops the remainder: in stereo with blocks of 64, frame
            // 130 falls in block 2, at index 4. A block may span two reads, as frame runs on
            // across them.
            float* peaks = &samples[size_t(frame / framesPerBlock * channels)];
            for (int channel = 0; channel < channels; ++channel)
                peaks[channel] = peakOf(peaks[channel], piece[size_t(i * channels + channel)]);
        }
    }
}

// Samples as a picture, for the scope and the sound-file view. A trace has a column for each pixel, which
// spans the least and the greatest sample of its frames. An x/y figure plots one channel against the next.
#pragma once

#include "platform/desktop/graphics/graphics_context.h"

#include <array>
#include <span>

inline constexpr int mostDrawnChannels = 16;
using WaveColors = std::array<QZColor, mostDrawnChannels>;

// Interleaved samples that belong to someone else.
struct Waveform {
    std::span<const float> samples;
    int channels = 0;

    int frames() const { return channels > 0 ? int(samples.size() / channels) : 0; }
    int drawnChannels() const { return std::min(channels, mostDrawnChannels); }
    float at(int frame, int channel) const { return samples[size_t(frame) * channels + channel]; }
};

// Of the negated samples, because y grows downwards.
struct ColumnExtent {
    float min, max;
};

// The frames that the columns of a trace show.
struct ColumnScale {
    double firstFrame = 0;
    double framesPerColumn = 1;
};

// Every column's extent for every drawn channel, so that a redraw need not read the samples.
struct SndMinMaxBuf {
    std::vector<ColumnExtent> entries; // interleaved as the samples are
    bool valid = false;

    // Stays invalid when there are too many columns to keep.
    void fill(const Waveform& wave, ColumnScale scale, float viewWidth);
};

// Where and how a view shows its waveform.
struct WaveformLook {
    QZRect bounds; // with the frame, one pixel wide
    QZRect damage;
    const WaveColors& colors;
    float yZoom;
    bool skipsBarsOutsideBand = false; // a column that lies wholly in the room of other channels
};

enum class TraceLayout { separate, overlaid };

// Draws nothing when the first frame lies past the end, or the zoom is negative or not finite. A valid
// `cache` must have been filled from the same samples, scale and width.
void drawTraces(GraphicsContext& context, const Waveform& wave, const WaveformLook& look, ColumnScale scale,
                TraceLayout layout, const SndMinMaxBuf* cache = nullptr);

// The last of an odd number of channels is plotted against silence.
void drawXYFigures(GraphicsContext& context, const Waveform& wave, const WaveformLook& look, float xZoom);

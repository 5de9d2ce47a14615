/*
 * Turns interleaved samples into pixels, either as traces of vertical bars or as x/y figures. For
 * a trace, TraceColumns settles how many columns there are and which samples each one spans;
 * SndMinMaxBuf::fill stores those extents, and drawTraces takes them from there or works them out
 * for the damaged columns alone. Both go through the same class, so a cache filled with the same
 * scale and width matches column for column. For a figure, strokeFigure clips each line between
 * neighbouring frames before it adds it to a path.
 */
#include "gui/views/data/waveforms/waveform.h"

#include "gui/views/drawing/rectangles.h"
#include "platform/desktop/graphics/surface/columns.h"

#include <algorithm>
#include <cmath>

namespace {

// More than any screen is wide.
constexpr int mostColumns = 1 << 15;

// The columns of a trace, each found without reference to the others.
class TraceColumns {
public:
    TraceColumns(const Waveform& wave, ColumnScale scale, float viewWidth)
        : mWave(wave), mFirstFrame(std::max(scale.firstFrame, 0.0)), mZoom(scale.framesPerColumn)
    {
        // Written as a negated whole so that a NaN in any of the values also ends with no columns.
        if (!(mFirstFrame < wave.frames() && mZoom >= 0 && std::isfinite(mZoom) && viewWidth > 2))
            return;
        // A zoom of 0 gives infinity here, and the width then decides; abs keeps a negative zero
        // from turning that into minus infinity. 1000 frames at zoom 3 need 334 columns, of which
        // a view 302 wide shows 300.
        const double withFrames = std::ceil((wave.frames() - mFirstFrame) / std::abs(mZoom));
        mCount = int(std::min({withFrames, std::trunc(viewWidth) - 2.0, double(INT32_MAX)}));
    }

    int count() const { return mCount; }

    // A column begins with the last sample of the one before it, so that neighbours join.
    ColumnExtent extent(int column, int channel) const
    {
        // At zoom 3 from frame 0, column 2 reads frames 5 to 8. Column 0 has no neighbour to join
        // and starts at its own frame. Below zoom 1 a column may have no new frame and then
        // repeats the sample before it.
        const int first = std::max(frameAt(column) - 1, frameAt(0)), end = frameAt(column + 1);
        float min = mWave.at(first, channel), max = min;
        for (int frame = first + 1; frame < end; ++frame) {
            min = std::min(min, mWave.at(frame, channel));
            max = std::max(max, mWave.at(frame, channel));
        }
        return {-max, -min};
    }

private:
    int frameAt(int column) const
    {
        // Capped as a double, before the conversion, so that a large zoom cannot overflow the int
        // or lead past the last frame.
        return int(std::min<double>(mFirstFrame + column * mZoom, mWave.frames()));
    }

    const Waveform& mWave;
    double mFirstFrame, mZoom;
    int mCount = 0;
};

// The part of the line that lies in the rectangle, if any.
std::optional<std::pair<QZPoint, QZPoint>> clipLine(QZPoint from, QZPoint to, QZRect rect)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    double enter = 0, leave = 1;
    // Narrows the share of the line, from 0 to 1, that lies between two parallel edges. From x -10
    // to 10 with edges at 0 and 20, the line enters at 0.5 and would leave at 1.5, so the second
    // half remains.
    const auto crosses = [&](double start, double change, double low, double high) {
        if (change == 0)
            return start >= low && start <= high;
        const double atLow = (low - start) / change, atHigh = (high - start) / change;
        enter = std::max(enter, std::min(atLow, atHigh));
        leave = std::min(leave, std::max(atLow, atHigh));
        return enter <= leave;
    };
    if (!std::isfinite(dx + dy) || !crosses(from.x, dx, rect.x, rect.right())
        || !crosses(from.y, dy, rect.y, rect.bottom()))
        return std::nullopt;
    const auto along = [&](double share) {
        return QZPoint{float(from.x + dx * share), float(from.y + dy * share)};
    };
    return std::pair(along(enter), along(leave));
}

// Only what can be seen is stroked, a stretch at a time: the cost of one path grows faster than its length.
template <class PointOfFrame>
void strokeFigure(GraphicsContext& context, QZRect visible, int frames, PointOfFrame pointOf)
{
    constexpr int framesPerStroke = 1024;
    // Starts at 1 because each line joins a frame to the one before it, which also connects the
    // stretches. The step is cut to the frames left, so first ends exactly at frames and cannot
    // overflow.
    for (int first = 1; first < frames; first += std::min(framesPerStroke, frames - first)) {
        std::optional<QZPoint> pen;
        for (int frame = first; frame < frames && frame - first < framesPerStroke; ++frame) {
            if (const auto line = clipLine(pointOf(frame - 1), pointOf(frame), visible)) {
                // A new subpath begins only where clipping left a gap; otherwise the lines run on
                // as one.
                if (pen != line->first)
                    context.moveTo(line->first);
                context.lineTo(*(pen = line->second));
            }
        }
        context.drawPath(PathMode::stroke);
    }
}

} // namespace

void SndMinMaxBuf::fill(const Waveform& wave, ColumnScale scale, float viewWidth)
{
    const TraceColumns columns(wave, scale, viewWidth);
    entries.clear();
    valid = columns.count() <= mostColumns;
    for (int column = 0; valid && column < columns.count(); ++column) {
        for (int channel = 0; channel < wave.drawnChannels(); ++channel)
            entries.push_back(columns.extent(column, channel));
    }
}

void drawTraces(GraphicsContext& context, const Waveform& wave, const WaveformLook& look, ColumnScale scale,
                TraceLayout layout, const SndMinMaxBuf* cache)
{
    const TraceColumns columns(wave, scale, look.bounds.width);
    const float left = std::round(look.bounds.x) + 1;
    const auto columnAt = [&](double x) {
        return x > left ? int(std::min<double>(x - left, columns.count())) : 0;
    };
    const int begin = columnAt(look.damage.x - 1);
    // The clamp keeps the bars from a negative count when the damage misses the view, and from
    // growing past mostColumns.
    const int end = begin + std::clamp(columnAt(look.damage.right() + 1) - begin, 0, mostColumns);

    const int channels = wave.drawnChannels();
    // A cache of other columns than these, which no change should leave, is passed over.
    const bool isCached =
        cache && cache->valid && cache->entries.size() == size_t(columns.count()) * channels;
    const bool isSeparate = layout == TraceLayout::separate;
    const float band = (look.bounds.height - 2) / float(isSeparate ? channels : 1);
    // A sample of 1 reaches half a band from the middle at zoom 1: a height of 202 with 4 separate
    // channels gives bands of 50 and a reach of 25.
    const float yScale = band / 2 * look.yZoom;

    std::vector<Column> bars(end - begin);
    for (int channel = 0; channel < channels; ++channel) {
        const float top = look.bounds.y + 1 + (isSeparate ? channel * band : 0), middle = top + band / 2;
        for (int column = begin; column < end; ++column) {
            const auto [min, max] = isCached ? cache->entries[size_t(column) * channels + channel]
                                             : columns.extent(column, channel);
            // The added 1 gives silence a line one pixel high. minmax puts the ends in order,
            // since a negative yZoom swaps them.
            const auto [from, to] = std::minmax({middle + yScale * min, middle + yScale * max + 1});
            const bool shows = !look.skipsBarsOutsideBand || (to >= top && from <= top + band);
            bars[column - begin] = shows ? Column{from, to} : Column{};
        }
        fillColumns(context, left + begin, bars, rectIntersection(look.bounds, look.damage),
                    look.colors[channel]);
    }
}

void drawXYFigures(GraphicsContext& context, const Waveform& wave, const WaveformLook& look, float xZoom)
{
    const QZRect& bounds = look.bounds;
    const float halfWidth = (bounds.width - 2) / 2, halfHeight = (bounds.height - 2) / 2;
    const QZPoint center{bounds.x + halfWidth + 1, bounds.y + halfHeight + 1};

    const GraphicsContext::Scope scope(context);
    context.clipToRect(bounds);
    for (int channel = 0; channel < wave.drawnChannels(); channel += 2) {
        // Each pair of channels takes one colour: channels 0 and 1 the first, 2 and 3 the second.
        context.style().strokeColor = look.colors[channel / 2];
        strokeFigure(context, bounds, wave.frames(), [&](int frame) {
            const float second = channel + 1 < wave.channels ? wave.at(frame, channel + 1) : 0;
            return QZPoint{center.x + halfWidth * xZoom * wave.at(frame, channel),
                           center.y - halfHeight * look.yZoom * second};
        });
    }
}

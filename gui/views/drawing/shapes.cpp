/*
 * Draws bevels, outlines and gradients on the caller's context, and keeps nothing between calls.
 * Both halves of a bevel go through one polygon helper, and a gradient is a row of plain
 * rectangles coloured by blendColor. Only strokeRect opens a Scope of its own.
 */
#include "gui/views/drawing/shapes.h"

#include <cmath>

namespace {

constexpr QZColor bevelLight{1, 1, 1, 0.5f};
constexpr QZColor bevelShade{0, 0, 0, 0.5f};

// More than any screen can show, so that a wild size does not take for ever.
constexpr int maxGradientBands = 1 << 14;

void fillPolygon(GraphicsContext& context, std::initializer_list<QZPoint> corners, QZColor color)
{
    context.beginPath();
    for (QZPoint corner : corners)
        context.lineTo(corner);
    context.style().fillColor = color;
    context.drawPath(PathMode::fill);
}

} // namespace

// Two L-shaped polygons meet on the diagonals at the top right and bottom left. For a 100 by 20
// rectangle at 0, 0 and width 2, the first runs 0,0 - 100,0 - 98,2 - 2,2 - 2,18 - 0,20. Pressing
// only swaps the colours.
void QDDrawBevelRect(GraphicsContext& context, QZRect rect, float width, bool pressed)
{
    const QZRect inner = insetRect(rect, width);
    const QZPoint topRight{rect.right(), rect.y}, innerTopRight{inner.right(), inner.y};
    const QZPoint bottomLeft{rect.x, rect.bottom()}, innerBottomLeft{inner.x, inner.bottom()};
    const QZPoint bottomRight{rect.right(), rect.bottom()}, innerBottomRight{inner.right(), inner.bottom()};

    fillPolygon(context,
                {rect.origin(), topRight, innerTopRight, inner.origin(), innerBottomLeft, bottomLeft},
                pressed ? bevelShade : bevelLight);
    fillPolygon(context,
                {bottomRight, bottomLeft, innerBottomLeft, innerBottomRight, innerTopRight, topRight},
                pressed ? bevelLight : bevelShade);
}

void strokeRect(GraphicsContext& context, QZRect rect, float lineWidth, QZColor color)
{
    const GraphicsContext::Scope scope(context);
    context.style().line.width = lineWidth;
    context.style().strokeColor = color;
    context.beginPath();
    context.addRect(rect);
    context.drawPath(PathMode::stroke);
}

void paintGradient(GraphicsContext& context, Axis axis, QZRect rect, QZColor start, QZColor end, int steps)
{
    const float origin = rect.*axis.start, length = rect.*axis.length;
    // Written as a negation so that a NaN length returns here too.
    if (!(length >= 1))
        return;
    // A length of 10.7 allows 10 bands. With steps of 0 or less the loop draws nothing.
    const int count = std::min(steps, int(std::min(length, float(maxGradientBands))));
    // Dividing by count - 1 lets the last band have the end colour. A single band has the start
    // colour.
    const float colorStep = count > 1 ? float(1.0 / (count - 1)) : 0;
    for (int i = 0; i < count; ++i) {
        const float bandLength = length / float(count);
        QZRect band = rect;
        // Start is rounded down and end up, so neighbours leave no gap: length 10 in 4 bands from
        // 0 gives 0-3, 2-5, 5-8 and 7-10.
        band.*axis.start = std::floor(bandLength * float(i)) + origin;
        band.*axis.length = std::ceil(bandLength * float(i + 1) + origin) - band.*axis.start;
        context.fillRect(band, blendColor(float(i) * colorStep, start, end));
    }
}

QZColor blendColor(float share, QZColor a, QZColor b)
{
    const auto blend = [share](float from, float to) { return from + (to - from) * share; };
    return {blend(a.red, b.red), blend(a.green, b.green), blend(a.blue, b.blue), blend(a.alpha, b.alpha)};
}

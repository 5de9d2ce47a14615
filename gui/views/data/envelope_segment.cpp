/*
 * Adds the line between two nodes to the context's path and leaves the stroking to the caller.
 * Step and linear shapes need one or two straight lines, exponential and curvature are sampled
 * from envelopeLevel pixel by pixel, and the rest are looked up as Bezier curves. The curves are
 * given as shares of the way between the ends, so they fit any pair of points.
 */
#include "gui/views/data/envelope_segment.h"

#include <algorithm>

namespace {

// The control points of a Bezier curve, as shares of the way from its start to its end.
struct ControlShares {
    QZPoint first, second;
};

struct BezierShape {
    EnvelopeCurve shape;
    ControlShares upwards, downwards;
};

constexpr float sineShare = 1 / std::numbers::e_v<float>;
constexpr ControlShares sineShares{{sineShare, 0}, {1 - sineShare, 1}};

constexpr BezierShape bezierShapes[] = {
    {EnvelopeCurve::sine, sineShares, sineShares},
    {EnvelopeCurve::welch, {{0.444f, 0.722f}, {0.71f, 1}}, {{0.29f, 0}, {0.556f, 0.278f}}},
    {EnvelopeCurve::squared, {{0.1f, 0}, {0.5f, 0}}, {{0.5f, 1}, {0.9f, 1}}},
    {EnvelopeCurve::cubed, {{0.3333f, 0}, {0.6667f, 0}}, {{0.3333f, 1}, {0.6667f, 1}}},
};

QZPoint between(QZPoint from, QZPoint to, QZPoint share)
{
    // From (10, 50) to (30, 10), a share of (0.5, 0.25) gives (20, 40).
    return {from.x + (to.x - from.x) * share.x, from.y + (to.y - from.y) * share.y};
}

void addBezier(GraphicsContext& context, QZPoint from, QZPoint to, const BezierShape& bezier)
{
    const ControlShares& shares = to.y > from.y ? bezier.downwards : bezier.upwards;
    context.moveTo(from);
    context.cubicTo(between(from, to, shares.first), between(from, to, shares.second), to);
}

// From left to right, a line for each pixel. Straight when the ends are level or too close for a curve.
void addPolyline(GraphicsContext& context, const SegmentEnd& start, const SegmentEnd& end,
                 EnvelopeCurve shape, float curvature)
{
    constexpr double leastLevel = 0.000001; // an exponential never reaches 0
    constexpr float mostSteps = 4096;
    const double y0 = std::clamp(start.y, leastLevel, 1.0), y1 = std::clamp(end.y, leastLevel, 1.0);
    // From 10.5 to 20.2 this gives 9 steps. Below 1 the loop is passed over, leaving the straight
    // line.
    const float steps = std::min(std::trunc(std::trunc(end.center.x) - start.center.x), mostSteps);

    context.moveTo(start.center);
    // Equal levels would divide by 0 in the rise.
    if (y0 != y1 && start.x != end.x) {
        for (int step = 1; step <= steps; ++step) {
            const float position = step / steps;
            // The share of the climb made so far: level 0.5 between 0.2 and 0.8 gives 0.5.
            const double rise = (envelopeLevel(shape, curvature, y0, y1, position) - y0) / (y1 - y0);
            if (std::isfinite(rise))
                context.lineTo(between(start.center, end.center, {position, float(rise)}));
        }
    }
    context.lineTo(end.center);
}

} // namespace

void addEnvelopeSegment(GraphicsContext& context, const SegmentEnd& from, const SegmentEnd& to,
                        EnvelopeCurve shape, float curvature)
{
    if (shape == EnvelopeCurve::step || shape == EnvelopeCurve::linear) {
        context.moveTo(from.center);
        // Drops or climbs at the later node, so the earlier level holds until there.
        if (shape == EnvelopeCurve::step)
            context.lineTo({from.center.x, to.center.y});
        context.lineTo(to.center);
    } else if (shape == EnvelopeCurve::exponential || shape == EnvelopeCurve::curvature) {
        // addPolyline counts its steps from the left end, so the ends may trade places here.
        const bool goesLeft = to.x <= from.x;
        addPolyline(context, goesLeft ? to : from, goesLeft ? from : to, shape, curvature);
    } else if (const auto* bezier = std::ranges::find(bezierShapes, shape, &BezierShape::shape);
               bezier != std::end(bezierShapes)) {
        addBezier(context, from.center, to.center, *bezier);
    }
}

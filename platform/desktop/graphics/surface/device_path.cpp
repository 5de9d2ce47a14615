/*
 * Builds a path in device pixels from user coordinates, and trims shapes that reach far outside
 * the image. Every point goes through `place`, which maps it, rejects what is not finite and
 * limits the rest. Rectangles, ovals and arcs are made from the basic moves, lines and cubic
 * curves. Whether there is a current point is tracked apart from Qt's path, since ending a subpath
 * must not close it.
 */
#include "platform/desktop/graphics/surface/device_path.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double farthest = 1 << 22;
constexpr double fullTurn = 2 * std::numbers::pi, quarterTurn = fullTurn / 4;
constexpr double longestSweep = 2 * fullTurn; // further turns would only paint the same again

// The sine is added to y, so angles grow towards the y axis. Negative radii give the opposite
// point, which addTangentArc uses.
QPointF onEllipse(QPointF center, QSizeF radii, double angle)
{
    return center + QPointF(radii.width() * std::cos(angle), radii.height() * std::sin(angle));
}

double angleOf(QPointF vector)
{
    return std::atan2(vector.y(), vector.x());
}

// The part of a polygon where `depth(point)` is not negative. Every point there keeps its winding number.
template <typename Depth>
QPolygonF cut(const QPolygonF& polygon, Depth depth)
{
    QPolygonF inside;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF from = polygon[i], to = polygon[(i + 1) % polygon.size()];
        if (depth(from) >= 0)
            inside << from;
        // Only reached when the edge changes sides, so the divisor is not 0. Depths of 3 and -1
        // put the crossing three quarters of the way along.
        if ((depth(from) >= 0) != (depth(to) >= 0))
            inside << from + (to - from) * (depth(from) / (depth(from) - depth(to)));
    }
    return inside;
}

} // namespace

bool reachesFarBeyond(const QRectF& bounds, const QRectF& visible)
{
    constexpr double far = 2000;
    const QRectF near = visible + (QMarginsF() + far);
    return !near.contains(bounds.topLeft()) || !near.contains(bounds.bottomRight());
}

QPainterPath trimmedTo(const QPainterPath& shape, const QRectF& visible)
{
    // A shape near enough keeps its curves; only others are flattened to polygons.
    if (!reachesFarBeyond(shape.controlPointRect(), visible))
        return shape;
    QPainterPath trimmed;
    trimmed.setFillRule(shape.fillRule());
    for (QPolygonF polygon : shape.toSubpathPolygons()) {
        // Each cut works on what the one before left, so after four only the part inside the
        // rectangle remains. The new edges along its border suit filling, not stroking.
        polygon = cut(polygon, [&](QPointF point) { return point.x() - visible.left(); });
        polygon = cut(polygon, [&](QPointF point) { return visible.right() - point.x(); });
        polygon = cut(polygon, [&](QPointF point) { return point.y() - visible.top(); });
        trimmed.addPolygon(cut(polygon, [&](QPointF point) { return visible.bottom() - point.y(); }));
    }
    return trimmed;
}

bool isDrawable(QPointF devicePoint)
{
    // A NaN fails the comparisons, so it is not drawable.
    return std::abs(devicePoint.x()) <= farthest && std::abs(devicePoint.y()) <= farthest;
}

bool isDrawable(const QRectF& deviceRect)
{
    return isDrawable(deviceRect.topLeft()) && isDrawable(deviceRect.bottomRight());
}

// A point that is too far out is pulled in, so that a huge shape still covers the image.
std::optional<QPointF> DevicePath::place(QPointF point) const
{
    const QPointF placed = mToDevice.map(point);
    // An infinity or NaN in either coordinate also makes the sum not finite.
    if (!std::isfinite(placed.x() + placed.y()))
        return std::nullopt;
    return QPointF(std::clamp(placed.x(), -farthest, farthest), std::clamp(placed.y(), -farthest, farthest));
}

void DevicePath::clear()
{
    mPath.clear();
    // Set anew because a QPainterPath starts with the odd-even rule, and `native` lets callers
    // change it.
    mPath.setFillRule(Qt::WindingFill);
    mHasCurrentPoint = false;
}

void DevicePath::moveTo(QPointF point)
{
    // A rejected point changes neither the path nor the current point.
    if (const auto placed = place(point)) {
        mPath.moveTo(*placed);
        mHasCurrentPoint = true;
    }
}

void DevicePath::lineTo(QPointF point)
{
    // Without this check Qt would draw from its own last position, even after endSubpath.
    if (!mHasCurrentPoint)
        moveTo(point);
    else if (const auto placed = place(point))
        mPath.lineTo(*placed);
}

void DevicePath::quadTo(QPointF control, QPointF end)
{
    const auto placedControl = place(control), placedEnd = place(end);
    if (!mHasCurrentPoint)
        moveTo(end);
    else if (placedControl && placedEnd)
        mPath.quadTo(*placedControl, *placedEnd);
}

void DevicePath::cubicTo(QPointF control1, QPointF control2, QPointF end)
{
    const auto first = place(control1), second = place(control2), placedEnd = place(end);
    if (!mHasCurrentPoint)
        moveTo(end);
    else if (first && second && placedEnd)
        mPath.cubicTo(*first, *second, *placedEnd);
}

// From the current point, which is its start, in cubic curves of at most a quarter turn.
void DevicePath::addEllipticArc(QPointF center, QSizeF radii, double start, double sweep)
{
    // A sweep of 0 would also make the count below 0, and the step a division by it.
    if (!std::isfinite(sweep) || sweep == 0)
        return;
    // Keeps two full turns and the remainder, so the arc still ends at the same angle. 30 radians
    // become 12.57 + 4.87 = 17.43, drawn as 12 curves; there are never more than about 16.
    if (std::abs(sweep) > longestSweep)
        sweep = std::copysign(longestSweep, sweep) + std::fmod(sweep, longestSweep);
    const int count = int(std::ceil(std::abs(sweep) / quarterTurn));
    const double step = sweep / count;
    // The usual handle length for a circular arc as a cubic, about 0.552 of the radius for a
    // quarter turn. It takes the sign of the step, so a backward arc gets its handles turned
    // round.
    const QSizeF handles = radii * (4.0 / 3 * std::tan(step / 4));
    for (int i = 0; i < count; ++i) {
        const double from = start + i * step, to = from + step;
        const QPointF end = onEllipse(center, radii, to);
        cubicTo(onEllipse(onEllipse(center, radii, from), handles, from + quarterTurn),
                onEllipse(end, handles, to - quarterTurn), end);
    }
}

void DevicePath::addArc(QPointF center, double radius, double start, double sweep)
{
    if (!std::isfinite(radius))
        return;
    // Joins the arc to the current point, or starts a subpath there. addEllipticArc needs the path
    // to stand at the start already.
    lineTo(onEllipse(center, {radius, radius}, start));
    addEllipticArc(center, {radius, radius}, start, sweep);
}

void DevicePath::addTangentArc(QPointF corner, QPointF towards, double radius)
{
    const QPointF in = corner - currentPoint(), out = towards - corner;
    // The remainder takes the shorter way round: from 170 to -170 degrees is a turn of 20, not
    // -340.
    const double turn = std::remainder(angleOf(out) - angleOf(in), fullTurn);
    constexpr double straight = 1e-6;
    // Without two distinct directions no circle touches both lines, so a plain line to the corner
    // is all that is added.
    if (!mHasCurrentPoint || in.isNull() || out.isNull() || !(radius > 0)
        || !(std::abs(std::sin(turn)) > straight))
        return lineTo(corner);

    // The distance from the corner to where the circle touches. From (0, 0) by corner (100, 0)
    // towards (100, 50) with radius 10 it is 10: the arc starts at (90, 0), has its centre at (90,
    // 10) and ends at (100, 10).
    const double reach = radius * std::tan(std::abs(turn) / 2);
    const double inwards = angleOf(in) + std::copysign(quarterTurn, turn);
    const QPointF touch = onEllipse(corner, {-reach, -reach}, angleOf(in));
    addArc(onEllipse(touch, {radius, radius}, inwards), radius, inwards + fullTurn / 2, turn);
}

void DevicePath::addRect(const QRectF& rect)
{
    moveTo(rect.topLeft());
    lineTo(rect.topRight());
    lineTo(rect.bottomRight());
    lineTo(rect.bottomLeft());
    close();
}

void DevicePath::addOval(const QRectF& rect)
{
    if (!std::isfinite(rect.width() + rect.height()))
        return;
    moveTo(onEllipse(rect.center(), rect.size() / 2, 0));
    addEllipticArc(rect.center(), rect.size() / 2, 0, fullTurn);
    close();
}

void DevicePath::close()
{
    // After endSubpath this does nothing, so the subpath stays open.
    if (mHasCurrentPoint)
        mPath.closeSubpath();
}

#include "platform/desktop/graphics/shape_tiles.h"

#include <span>

namespace {

constexpr qsizetype mostElements = 256; // in one tile
constexpr int smallestTile = 16;        // pixels a side

// Closed polygons, one after the other.
struct Polygons {
    std::vector<QPointF> points;
    std::vector<size_t> ends; // of each polygon in `points`

    bool empty() const { return ends.empty(); }
    std::span<const QPointF> polygon(size_t i) const
    {
        const size_t begin = i ? ends[i - 1] : 0;
        return {points.data() + begin, ends[i] - begin};
    }

    // Drops what is too small to enclose anything.
    void endPolygon()
    {
        const size_t begin = ends.empty() ? 0 : ends.back();
        if (points.size() - begin < 3)
            points.resize(begin);
        else
            ends.push_back(points.size());
    }
};

// Qt's rasteriser follows a curve to a quarter of a pixel, twice as closely as QPainterPath makes
// polygons of it, so they are made at twice the size: the tiles then cover the pixels it would.
Polygons polygonsOf(const QPainterPath& shape)
{
    Polygons polygons;
    for (const QPolygonF& polygon : shape.toSubpathPolygons(QTransform::fromScale(2, 2))) {
        for (const QPointF point : polygon)
            polygons.points.push_back(point / 2);
        polygons.endPolygon();
    }
    return polygons;
}

QPainterPath toPath(const Polygons& polygons, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    path.reserve(int(polygons.points.size()));
    for (size_t i = 0; i < polygons.ends.size(); ++i) {
        const std::span<const QPointF> polygon = polygons.polygon(i);
        path.moveTo(polygon.front());
        for (const QPointF point : polygon.subspan(1))
            path.lineTo(point);
    }
    return path;
}

// Cuts polygons in two along the line where the coordinate `axis` (0 for x, 1 for y) is `at`, as the
// polygon clipping of Sutherland and Hodgman does on each side: every point keeps its winding number.
// What lies on the line goes to both sides.
std::pair<Polygons, Polygons> halve(const Polygons& shape, int axis, double at)
{
    std::pair<Polygons, Polygons> halves;
    for (Polygons* half : {&halves.first, &halves.second})
        half->points.reserve(shape.points.size() * 3 / 4);
    const auto offset = [&](QPointF point) { return (axis ? point.y() : point.x()) - at; };
    for (size_t i = 0; i < shape.ends.size(); ++i) {
        const std::span<const QPointF> polygon = shape.polygon(i);
        QPointF from = polygon.back();
        double fromOffset = offset(from);
        for (const QPointF to : polygon) {
            const double toOffset = offset(to);
            if ((fromOffset < 0 && toOffset > 0) || (fromOffset > 0 && toOffset < 0)) {
                const QPointF crossing = from + (to - from) * (fromOffset / (fromOffset - toOffset));
                halves.first.points.push_back(crossing);
                halves.second.points.push_back(crossing);
            }
            if (toOffset <= 0)
                halves.first.points.push_back(to);
            if (toOffset >= 0)
                halves.second.points.push_back(to);
            from = to;
            fromOffset = toOffset;
        }
        halves.first.endPolygon();
        halves.second.endPolygon();
    }
    return halves;
}

struct Tiling {
    const QRectF& visible;
    Qt::FillRule rule;
    std::vector<QPainterPath> tiles;

    // Halves `area` across its longer side, at a pixel boundary, until each tile is simple or small.
    void split(const Polygons& shape, const QRect& area)
    {
        if (shape.empty() || !visible.intersects(area))
            return;
        if (qsizetype(shape.points.size()) <= mostElements
            || (area.width() <= smallestTile && area.height() <= smallestTile))
            return tiles.push_back(toPath(shape, rule));
        const int axis = area.width() >= area.height() ? 0 : 1;
        QRect before = area, beyond = area;
        const int at = axis ? area.top() + area.height() / 2 : area.left() + area.width() / 2;
        if (axis) {
            before.setBottom(at - 1);
            beyond.setTop(at);
        } else {
            before.setRight(at - 1);
            beyond.setLeft(at);
        }
        const auto [partBefore, partBeyond] = halve(shape, axis, at);
        split(partBefore, before);
        split(partBeyond, beyond);
    }
};

} // namespace

bool isWorthTiling(const QPainterPath& shape)
{
    return shape.elementCount() > mostElements;
}

std::vector<QPainterPath> tilesOf(const QPainterPath& shape, const QRectF& visible)
{
    if (!isWorthTiling(shape))
        return {shape};
    Tiling tiling{visible, shape.fillRule(), {}};
    tiling.split(polygonsOf(shape), shape.controlPointRect().toAlignedRect());
    return std::move(tiling.tiles);
}

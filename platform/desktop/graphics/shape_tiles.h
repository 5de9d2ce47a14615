// Qt's antialiasing rasteriser keeps the cells of a pixel row in a list that it searches from the start,
// and renders a shape in bands small enough for a fixed pool, reading the whole outline again for every
// band. A shape whose outline is long and crosses many rows many times, such as a wide line of many
// segments, so costs far more than its pixels. Cut into tiles along pixel boundaries it costs about its
// outline again, and each pixel still takes its coverage from exactly one tile.
#pragma once

#include <QPainterPath>
#include <vector>

// Whether painting `shape` in tiles is worth their cost.
bool isWorthTiling(const QPainterPath& shape);

// Shapes in the pixels of `shape` that together cover what it does, by its fill rule, as polygons; those
// that lie wholly outside `visible` are left out. A shape not worth tiling is its own one tile.
std::vector<QPainterPath> tilesOf(const QPainterPath& shape, const QRectF& visible);

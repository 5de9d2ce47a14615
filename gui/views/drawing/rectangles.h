// Arithmetic on the views' rectangles.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <algorithm>

// A negative margin grows the rectangle.
inline QZRect insetRect(QZRect rect, float margin)
{
    return {rect.x + margin, rect.y + margin, rect.width - 2 * margin, rect.height - 2 * margin};
}

inline QZRect offsetRect(QZRect rect, QZPoint by)
{
    return {rect.x + by.x, rect.y + by.y, rect.width, rect.height};
}

// The edges belong to the rectangle.
inline bool rectContains(QZRect rect, QZPoint point)
{
    return point.x >= rect.x && point.x <= rect.right() && point.y >= rect.y && point.y <= rect.bottom();
}

// Its width or height is not positive when the two only touch or are apart.
inline QZRect rectIntersection(QZRect a, QZRect b)
{
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(a.right(), b.right()) - x, std::min(a.bottom(), b.bottom()) - y};
}

inline bool rectsOverlap(QZRect a, QZRect b)
{
    const QZRect common = rectIntersection(a, b);
    return common.width > 0 && common.height > 0;
}

// A rectangle is left out only when it has neither width nor height.
inline QZRect QZRectUnion(QZRect a, QZRect b)
{
    if (a.width <= 0 && a.height <= 0)
        return b;
    if (b.width <= 0 && b.height <= 0)
        return a;
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// Lets an algorithm be written once for both directions: `rect.*axis.start`, `rect.*axis.length`.
struct Axis {
    float QZRect::*start;
    float QZRect::*length;

    float end(QZRect rect) const { return rect.*start + rect.*length; }
};

inline constexpr Axis horizontalAxis{&QZRect::x, &QZRect::width};
inline constexpr Axis verticalAxis{&QZRect::y, &QZRect::height};

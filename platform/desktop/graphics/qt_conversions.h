// Between our plain values and Qt's.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <QColor>
#include <QRectF>
#include <string_view>

// A NaN gives 0.
inline float clipToUnit(float value)
{
    // A NaN fails the comparison and so falls to 0; 1.5 gives 1.
    return value > 0 ? std::min(value, 1.0f) : 0;
}

inline QPointF toQt(QZPoint point)
{
    return {point.x, point.y};
}

inline QRectF toQt(QZRect rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

inline QColor toQt(QZColor color)
{
    // Clipped first, because fromRgbF treats an alpha outside 0..1 as an error and gives an
    // invalid colour.
    return QColor::fromRgbF(clipToUnit(color.red), clipToUnit(color.green), clipToUnit(color.blue),
                            clipToUnit(color.alpha));
}

// Bytes that are not UTF-8 become U+FFFD.
inline QString toQt(std::string_view text)
{
    // The size goes along, since a view need not end in a zero byte.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline QZPoint fromQt(QPointF point)
{
    return {float(point.x()), float(point.y())};
}

inline QZRect fromQt(const QRectF& rect)
{
    return {float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())};
}

inline QZColor fromQt(const QColor& color)
{
    // After a trip through toQt a colour comes back clipped and rounded to QColor's 16 bits a
    // component.
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

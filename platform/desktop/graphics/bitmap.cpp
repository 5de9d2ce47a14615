/*
 * Keeps a premultiplied QImage behind a pointer; a size that is not possible, or memory that
 * cannot be had, leaves that image null, which `isValid` reports.
 */
#include "platform/desktop/graphics/bitmap.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QImage>

Bitmap::Bitmap(int width, int height) : mImage(std::make_unique<QImage>())
{
    if (!isPossibleSize(width, height))
        return;
    *mImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    clear();
}

Bitmap::Bitmap(Bitmap&&) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&&) noexcept = default;
Bitmap::~Bitmap() = default;

bool Bitmap::isPossibleSize(int width, int height)
{
    // The product is taken in 64 bits: 32767 by 8192 is 268,427,264 pixels and just fits, 32767 by
    // 8193 does not.
    return std::min(width, height) >= 1 && std::max(width, height) <= kLongestSide
           && int64_t(width) * height <= kMostPixels;
}

bool Bitmap::isValid() const
{
    return !mImage->isNull();
}

int Bitmap::width() const
{
    return mImage->width();
}

int Bitmap::height() const
{
    return mImage->height();
}

QZColor Bitmap::colorAt(int x, int y) const
{
    return fromQt(mImage->pixelColor(x, y));
}

void Bitmap::clear()
{
    mImage->fill(Qt::transparent);
}

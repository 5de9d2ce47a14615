// The bitmap of an image: a QImage whose pixels are `Pixel`s. Whatever makes one answers a null image, and
// says so in the system log, when the size is impossible or memory runs out.
#pragma once

#include "platform/desktop/filters/ci_image.h"
#include "platform/desktop/images/pixel.h"

#include <QImage>

inline constexpr QImage::Format rasterFormat = QImage::Format_RGBA8888_Premultiplied;

// Transparent.
QImage CreateBitmapContextRGBA(int width, int height);

// Of the source's own size, wherever its extent lies.
QImage BitmapContextRGBAWithImage(const QImage& source);
QImage BitmapContextRGBAWithImage(const CIImage& source);

// Its lower left corner is the origin. Later changes to the raster do not show in it.
CIImage ciImageOfRaster(const QImage& raster);

inline Pixel* rowOf(QImage& raster, int y)
{
    return reinterpret_cast<Pixel*>(raster.scanLine(y));
}

inline const Pixel* constRowOf(const QImage& raster, int y)
{
    return reinterpret_cast<const Pixel*>(raster.constScanLine(y));
}

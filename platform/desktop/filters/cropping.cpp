/*
 * Cuts an image that exceeds a limit on either axis down to a rectangle of the limit's size,
 * placed separately along each axis.
 */
#include "platform/desktop/filters/cropping.h"

#include "platform/desktop/filters/operations.h"

#include <cmath>

namespace {

// Along one axis: where the crop begins, moved so that it shows as much of the image as it can.
float cropStart(float imageStart, float imageLength, float limitStart, float limitLength)
{
    if (imageStart > 0)
        return imageStart;
    // With limitStart 0 and limitLength 100, an image from -50 to 70 leaves an overhang of 30, so
    // the crop runs from -30 to 70 and ends where the image does.
    const float overhang = limitLength - (imageStart + imageLength);
    return imageStart < 0 && overhang > 0 ? limitStart - overhang : limitStart;
}

} // namespace

QZRect OutsetRect(QZRect rect, float dx, float dy)
{
    return {rect.x - dx, rect.y - dy, rect.width + 2 * dx, rect.height + 2 * dy};
}

QZRect defaultCropAround(QZRect extent)
{
    // Rounding down keeps whole coordinates whole: an extent 101 wide grows by 1997 on either
    // side, to 4095. One wider than 4096 gets a negative outset and shrinks.
    constexpr float side = 4096;
    return OutsetRect(extent, std::floor((side - extent.width) / 2), std::floor((side - extent.height) / 2));
}

QZRect croppedExtent(QZRect extent, QZRect limit)
{
    if (extent.width <= limit.width && extent.height <= limit.height)
        return extent;
    return {cropStart(extent.x, extent.width, limit.x, limit.width),
            cropStart(extent.y, extent.height, limit.y, limit.height), limit.width, limit.height};
}

CIImage CropAndCenterCIImage(const CIImage& image, QZRect limit)
{
    const QZRect extent = image.extent();
    if (extent.width <= limit.width && extent.height <= limit.height)
        return image;
    return crop(image, croppedExtent(extent, limit));
}

// How the result of a chain of filters, or of a kernel, is cut down to a size that can be shown.
#pragma once

#include "platform/desktop/filters/ci_image.h"

QZRect OutsetRect(QZRect rect, float dx, float dy);

// The limit when none is given: a large square around the extent of the image that was filtered.
QZRect defaultCropAround(QZRect extent);

// An image that is no larger than `limit` stays whole, wherever it lies.
CIImage CropAndCenterCIImage(const CIImage& image, QZRect limit);

// What CropAndCenterCIImage keeps of an image of this extent: all of it, or the rectangle that it crops to.
QZRect croppedExtent(QZRect extent, QZRect limit);

/*
 * Makes a shadow from a picture's alpha: the mask is blurred, then a plain colour is kept only
 * where the mask has coverage. shadowSpread tells how far the blur reaches, and castShadow takes
 * that number back to get the box radius. The shadow has the picture's size, so the picture must
 * already include that margin.
 */
#include "platform/desktop/graphics/surface/shadow.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row are close to a Gaussian one.
constexpr int passes = 3;
constexpr double widestBlur = 300;

void boxBlur(uchar* values, qsizetype stride, int count, int radius, std::vector<int>& sums)
{
    // Running sums make the cost independent of the radius, and let the values be overwritten in
    // place.
    sums.assign(count + 1, 0);
    for (int i = 0; i < count; ++i)
        sums[i + 1] = sums[i] + values[i * stride];
    for (int i = 0; i < count; ++i) {
        const int sum = sums[std::min(i + radius + 1, count)] - sums[std::max(i - radius, 0)];
        // Rounds to nearest. Beyond the ends counts as 0: with radius 1, 0, 255, 0 becomes 85, 85,
        // 85.
        values[i * stride] = uchar((sum + radius) / (2 * radius + 1));
    }
}

void blur(QImage& mask, int radius)
{
    std::vector<int> sums;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < mask.height(); ++y)
            boxBlur(mask.scanLine(y), 1, mask.width(), radius, sums);
        for (int x = 0; x < mask.width(); ++x)
            boxBlur(mask.bits() + x, mask.bytesPerLine(), mask.height(), radius, sums);
    }
}

} // namespace

int shadowSpread(double blur)
{
    // A multiple of the passes, so castShadow divides it exactly: a blur of 10 gives radius 4 and
    // spread 12.
    return blur > 0 ? passes * int(std::ceil(std::min(blur, widestBlur) / passes)) : 0;
}

QImage castShadow(const QImage& picture, int spread, const QColor& color)
{
    QImage mask = picture.convertToFormat(QImage::Format_Alpha8);
    if (spread > 0)
        blur(mask, spread / passes);

    QImage shadow(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(color);
    QPainter painter(&shadow);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    painter.end();
    return shadow;
}

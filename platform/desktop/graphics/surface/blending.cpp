/*
 * Decides how a blend mode is painted, and does the painting itself where Qt cannot. A caller asks
 * nativeBlendMode first; only when that gives nothing is blendOver needed. The loop there takes
 * each pair of pixels out of premultiplied form, mixes the colours by the mode, and weighs the
 * result by the two alphas into a premultiplied pixel again. Nothing is kept between calls.
 */
#include "platform/desktop/graphics/surface/blending.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A mode that is missing here but within the enumeration's range goes to the pixel loop. Besides
// hue, saturation, color and luminosity, `mix` treats such a mode as plus darker, so a new mode
// needs an entry here or a case there.
constexpr std::pair<BlendMode, QPainter::CompositionMode> nativeModes[] = {
    {BlendMode::normal, QPainter::CompositionMode_SourceOver},
    {BlendMode::multiply, QPainter::CompositionMode_Multiply},
    {BlendMode::screen, QPainter::CompositionMode_Screen},
    {BlendMode::overlay, QPainter::CompositionMode_Overlay},
    {BlendMode::darken, QPainter::CompositionMode_Darken},
    {BlendMode::lighten, QPainter::CompositionMode_Lighten},
    {BlendMode::colorDodge, QPainter::CompositionMode_ColorDodge},
    {BlendMode::colorBurn, QPainter::CompositionMode_ColorBurn},
    {BlendMode::softLight, QPainter::CompositionMode_SoftLight},
    {BlendMode::hardLight, QPainter::CompositionMode_HardLight},
    {BlendMode::difference, QPainter::CompositionMode_Difference},
    {BlendMode::exclusion, QPainter::CompositionMode_Exclusion},
    {BlendMode::clear, QPainter::CompositionMode_Clear},
    {BlendMode::copy, QPainter::CompositionMode_Source},
    {BlendMode::sourceIn, QPainter::CompositionMode_SourceIn},
    {BlendMode::sourceOut, QPainter::CompositionMode_SourceOut},
    {BlendMode::sourceAtop, QPainter::CompositionMode_SourceAtop},
    {BlendMode::destinationOver, QPainter::CompositionMode_DestinationOver},
    {BlendMode::destinationIn, QPainter::CompositionMode_DestinationIn},
    {BlendMode::destinationOut, QPainter::CompositionMode_DestinationOut},
    {BlendMode::destinationAtop, QPainter::CompositionMode_DestinationAtop},
    {BlendMode::exclusiveOr, QPainter::CompositionMode_Xor},
    {BlendMode::plusLighter, QPainter::CompositionMode_Plus},
};

// Red, green and blue from 0 to 1, not premultiplied.
using Rgb = std::array<float, 3>;

Rgb colorOf(QRgb pixel)
{
    // At least 1, so that a transparent pixel gives black and not a division by zero. Red 64 at
    // alpha 128 gives 0.5.
    const float alpha = float(std::max(qAlpha(pixel), 1));
    return {float(qRed(pixel)) / alpha, float(qGreen(pixel)) / alpha, float(qBlue(pixel)) / alpha};
}

float luminosityOf(const Rgb& color)
{
    // The weights add up to 1, so adding one amount to all three components raises the luminosity
    // by just that amount. withLuminosity relies on this.
    return 0.3f * color[0] + 0.59f * color[1] + 0.11f * color[2];
}

float saturationOf(const Rgb& color)
{
    return std::ranges::max(color) - std::ranges::min(color);
}

// A colour that would leave the range loses saturation instead.
Rgb withLuminosity(Rgb color, float luminosity)
{
    const float present = luminosityOf(color);
    const float below = present - std::ranges::min(color), above = std::ranges::max(color) - present;
    // The largest factor, up to 1, that keeps the least component at 0 or more and the greatest at
    // 1 or less. Red (1, 0, 0) has luminosity 0.3; brought to 0.6 it may spread by 0.4 / 0.7 =
    // 0.57, which gives about (1, 0.43, 0.43).
    const float spread =
        std::min({1.0f, below > 0 ? luminosity / below : 1, above > 0 ? (1 - luminosity) / above : 1});
    for (float& component : color)
        component = luminosity + (component - present) * spread;
    return color;
}

Rgb withSaturation(Rgb color, float saturation)
{
    const float least = std::ranges::min(color), present = saturationOf(color);
    // Stretches the components so that the least becomes 0 and the greatest `saturation`: (0.2,
    // 0.4, 0.6) at 0.8 gives (0, 0.4, 0.8). A grey has no hue to stretch and becomes black.
    for (float& component : color)
        component = present > 0 ? (component - least) * saturation / present : 0;
    return color;
}

Rgb mix(const Rgb& source, const Rgb& backdrop, BlendMode mode)
{
    switch (mode) {
    case BlendMode::hue:
        // The saturation comes first, since setting it changes the luminosity, which the outer
        // call then puts right.
        return withLuminosity(withSaturation(source, saturationOf(backdrop)), luminosityOf(backdrop));
    case BlendMode::saturation:
        return withLuminosity(withSaturation(backdrop, saturationOf(source)), luminosityOf(backdrop));
    case BlendMode::color:
        return withLuminosity(source, luminosityOf(backdrop));
    case BlendMode::luminosity:
        return withLuminosity(backdrop, luminosityOf(source));
    default: // plus darker
        // 0.7 and 0.6 give 0.3; 0.3 and 0.4 give 0.
        const auto darker = [&](int i) { return std::max(0.0f, source[i] + backdrop[i] - 1); };
        return {darker(0), darker(1), darker(2)};
    }
}

// The mix shows where both are present, and each by itself where the other is not.
QRgb blendPixel(QRgb sourcePixel, QRgb backdropPixel, BlendMode mode)
{
    // Returned untouched, so the backdrop suffers no rounding where nothing was drawn.
    if (qAlpha(sourcePixel) == 0)
        return backdropPixel;
    const Rgb source = colorOf(sourcePixel), backdrop = colorOf(backdropPixel);
    const Rgb mixed = mix(source, backdrop, mode);
    const float sourceAlpha = float(qAlpha(sourcePixel)) / 255,
                backdropAlpha = float(qAlpha(backdropPixel)) / 255;
    // The part that both cover. With both alphas 0.5 it is 0.25, the source alone has 0.25 and the
    // backdrop alone 0.25, so the resulting alpha is 0.75, stored as 191.
    const float both = sourceAlpha * backdropAlpha;
    const auto compose = [&](float ofSource, float ofBackdrop, float ofBoth) {
        const float value =
            ofSource * (sourceAlpha - both) + ofBackdrop * (backdropAlpha - both) + ofBoth * both;
        return std::clamp(int(std::lround(value * 255)), 0, 255);
    };
    const auto component = [&](int i) { return compose(source[i], backdrop[i], mixed[i]); };
    // Colours of 1 leave just the sum of the weights, which is the alpha. The weights already
    // contain the alphas, so the components come out premultiplied.
    return qRgba(component(0), component(1), component(2), compose(1, 1, 1));
}

} // namespace

std::optional<QPainter::CompositionMode> nativeBlendMode(BlendMode mode)
{
    for (const auto& [ours, native] : nativeModes) {
        if (ours == mode)
            return native;
    }
    // Reached only by what the table lacks: a number outside the enumeration paints as normal, one
    // inside it is left to blendOver.
    if (mode < BlendMode::normal || mode > BlendMode::plusLighter)
        return QPainter::CompositionMode_SourceOver;
    return std::nullopt;
}

void blendOver(QImage& source, const QImage& backdrop, BlendMode mode)
{
    for (int y = 0; y < source.height(); ++y) {
        // scanLine detaches, so other QImages that share the pixels of `source` keep theirs.
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        const auto* below = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            row[x] = blendPixel(row[x], below[x], mode);
    }
}

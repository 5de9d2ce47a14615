// One pixel as an image's bitmap stores it, and as the language sees it: an Integer 0xRRGGBBAA that is not
// premultiplied.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <algorithm>
#include <cstdint>

// Premultiplied by alpha, in the order of the bitmap's bytes.
struct Pixel {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;

    // Both ways round to the nearest; Qt's own formulas do not always.
    static Pixel fromPacked(int32_t packed)
    {
        const unsigned alpha = packed & 0xFF;
        const auto premultiplied = [&](int shift) {
            const unsigned product = (packed >> shift & 0xFF) * alpha + 128;
            return uint8_t((product + (product >> 8)) >> 8);
        };
        return {premultiplied(24), premultiplied(16), premultiplied(8), uint8_t(alpha)};
    }

    int32_t packed() const
    {
        const auto plain = [&](unsigned sample) {
            return alpha ? std::min((sample * 255 + alpha / 2) / alpha, 255u) : sample;
        };
        return int32_t(plain(red) << 24 | plain(green) << 16 | plain(blue) << 8 | alpha);
    }
};

// What lies outside 0..1 is clipped, and a NaN is 0.
inline uint8_t sampleOf(float component)
{
    return component > 0 ? uint8_t(std::min(component, 1.0f) * 255 + 0.5f) : 0;
}

inline int32_t packColor(QZColor color)
{
    return int32_t(uint32_t(sampleOf(color.red)) << 24 | sampleOf(color.green) << 16
                   | sampleOf(color.blue) << 8 | sampleOf(color.alpha));
}

inline QZColor unpackColor(int32_t packed)
{
    const auto component = [&](int shift) { return float(packed >> shift & 0xFF) / 255; };
    return {component(24), component(16), component(8), component(0)};
}

// In whole pixels, with y counted from the top row.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    int64_t count() const { return int64_t(width) * height; }
    bool liesWithin(int outerWidth, int outerHeight) const
    {
        return std::min({x, y, width, height}) >= 0 && width <= outerWidth - x && height <= outerHeight - y;
    }
};

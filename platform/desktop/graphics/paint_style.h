// How a graphics context paints. The numbers of the enumerations are those that the language passes.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <optional>
#include <vector>

// Any other number is normal.
// clang-format off
enum class BlendMode {
    normal, multiply, screen, overlay, darken, lighten, colorDodge, colorBurn, softLight, hardLight,
    difference, exclusion, hue, saturation, color, luminosity,
    clear, copy, sourceIn, sourceOut, sourceAtop, destinationOver, destinationIn, destinationOut,
    destinationAtop, exclusiveOr, plusDarker, plusLighter,
};
// clang-format on

enum class LineJoin { miter, round, bevel };
enum class LineCap { butt, round, square };
enum class PathMode { fill, evenOddFill, stroke, fillAndStroke, evenOddFillAndStroke };

// In logical pixels, whatever the transform.
struct Shadow {
    QZPoint offset;
    float blur = 0;
    QZColor color;
};

struct LineStyle {
    float width = 1;
    LineJoin join = LineJoin::miter;
    LineCap cap = LineCap::butt;
    std::vector<float> dashes; // solid when empty, when a length is negative or when all are 0

    bool operator==(const LineStyle&) const = default;
};

struct PaintStyle {
    QZColor fillColor, strokeColor;
    LineStyle line;
    float alpha = 1;
    BlendMode blendMode = BlendMode::normal;
    std::optional<Shadow> shadow;
    bool antialiasing = true;
    bool fontSmoothing = true;
    bool smoothImages = true;
};

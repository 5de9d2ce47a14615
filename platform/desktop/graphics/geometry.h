// The plain values of drawing. They are 32-bit floats, because the language can observe their rounding.
// The y axis grows downwards.
#pragma once

struct QZPoint {
    float x = 0, y = 0;
    bool operator==(const QZPoint&) const = default;
};

struct QZSize {
    float width = 0, height = 0;
    bool operator==(const QZSize&) const = default;
};

struct QZRect {
    float x = 0, y = 0, width = 0, height = 0;

    QZPoint origin() const { return {x, y}; }
    QZSize size() const { return {width, height}; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool operator==(const QZRect&) const = default;
};

// As the language gives it: only painting clips the components to 0..1.
struct QZColor {
    float red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const QZColor&) const = default;
};

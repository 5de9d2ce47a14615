// The pixels that filters compute with: premultiplied floats, in a plane whose y axis grows upwards.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;

    static Rgba premultiplying(QZColor color);
    QZColor unpremultiplied() const;

    Rgba operator+(Rgba other) const { return {r + other.r, g + other.g, b + other.b, a + other.a}; }
    Rgba operator*(float factor) const { return {r * factor, g * factor, b * factor, a * factor}; }
};

// The colour that lies `share` of the way from one to the other.
inline Rgba mix(Rgba from, Rgba to, float share)
{
    return from * (1 - share) + to * share;
}

// A place in the plane. The centre of pixel (x, y) is (x + 0.5, y + 0.5).
struct Place {
    double x = 0, y = 0;
};

// Whole pixels, without those at `right` and `top`.
struct PixelArea {
    // The plane ends here, so that no sum of coordinates overflows. What reaches the edge is unbounded.
    static constexpr int edge = 1 << 24;

    int left = 0, bottom = 0, right = 0, top = 0;

    static PixelArea everything() { return {-edge, -edge, edge, edge}; }
    // The least that holds the rectangle, or all of the places that are finite.
    static PixelArea enclosing(QZRect rect);
    static PixelArea enclosing(std::span<const Place> places);

    int width() const { return right - left; }
    int height() const { return top - bottom; }
    int64_t count() const { return isEmpty() ? 0 : int64_t(width()) * height(); }
    bool isEmpty() const { return right <= left || top <= bottom; }
    bool isUnbounded() const { return left <= -edge || bottom <= -edge || right >= edge || top >= edge; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= bottom && y < top; }

    PixelArea grownBy(int dx, int dy) const { return {left - dx, bottom - dy, right + dx, top + dy}; }
    PixelArea operator&(PixelArea other) const;
    PixelArea operator|(PixelArea other) const;
    bool operator==(const PixelArea&) const = default;

    template <class Visit>
    void forEach(Visit visit) const
    {
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x)
                visit(x, y);
    }
};

// The pixels of an area, row by row from the bottom.
class Tile {
public:
    static constexpr int64_t mostPixels = 1 << 26;

    // Transparent. Throws std::bad_alloc for more than `mostPixels`.
    explicit Tile(PixelArea area);

    PixelArea area() const { return mArea; }
    std::span<Rgba> pixels() { return {mPixels.data(), mPixels.size()}; }
    std::span<const Rgba> pixels() const { return {mPixels.data(), mPixels.size()}; }
    Rgba& at(int x, int y) { return mPixels.data()[indexOf(x, y)]; }
    const Rgba& at(int x, int y) const { return mPixels.data()[indexOf(x, y)]; }

    // Between the four nearest pixels; those outside the tile are transparent.
    Rgba sample(Place place) const;

    // Takes over the pixels that the two have in common.
    void paste(const Tile& other);

    // The bytes that the pixels of all tiles hold now, and the most that they have held at once since the
    // last reset.
    static int64_t bytesHeld();
    static int64_t mostBytesHeld();
    static void resetMostBytesHeld();

    // While it lives, finds the most bytes that tiles made on this thread held at once above what they held
    // when it began: what a piece of work that makes its tiles where it runs needs.
    class Watch {
    public:
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        int64_t mostBytes() const;

    private:
        int64_t mStart, mMostBefore;
    };

private:
    size_t indexOf(int x, int y) const { return size_t(y - mArea.bottom) * mArea.width() + (x - mArea.left); }

    // Zeroed memory for pixels. A filter makes and drops tiles of megabytes by the hundred, so a large one
    // is mapped on huge pages where the system has them: touching it then costs a few page faults, not
    // hundreds, and dropping it gives it back at once.
    class Memory {
    public:
        explicit Memory(size_t count);
        Memory(const Memory& other);
        Memory(Memory&& other) noexcept;
        Memory& operator=(Memory other) noexcept;
        ~Memory();

        Rgba* data() const { return mPixels; }
        size_t size() const { return mCount; }

    private:
        Rgba* mPixels = nullptr;
        size_t mCount = 0, mMapped = 0; // bytes, when mapped
    };

    PixelArea mArea;
    Memory mPixels;
};

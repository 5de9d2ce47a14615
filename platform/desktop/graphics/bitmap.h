// Pixels to draw into and to draw with, for code that does not see Qt.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <cstdint>
#include <memory>

class QImage;

class Bitmap {
public:
    // Transparent. Not valid when a side is below 1 or there is no memory for it.
    Bitmap(int width, int height);
    Bitmap(Bitmap&&) noexcept;
    Bitmap& operator=(Bitmap&&) noexcept;
    ~Bitmap();

    // Qt cannot paint on a longer side.
    static constexpr int kLongestSide = 32767;
    static constexpr int64_t kMostPixels = int64_t(1) << 28;
    static bool isPossibleSize(int width, int height);

    bool isValid() const;
    int width() const;
    int height() const;
    QZColor colorAt(int x, int y) const;
    void clear();

    QImage& image() const { return *mImage; }

private:
    std::unique_ptr<QImage> mImage;
};

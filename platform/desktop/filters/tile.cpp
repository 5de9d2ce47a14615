#include "platform/desktop/filters/tile.h"

#include <algorithm>
#include <cmath>
#include <new>

Rgba Rgba::premultiplying(QZColor color)
{
    return Rgba{color.red, color.green, color.blue, 1} * color.alpha;
}

QZColor Rgba::unpremultiplied() const
{
    return a > 0 ? QZColor{r / a, g / a, b / a, a} : QZColor{0, 0, 0, 0};
}

PixelArea PixelArea::enclosing(QZRect rect)
{
    if (!(rect.width > 0 && rect.height > 0))
        return {};
    const Place corners[] = {{rect.x, rect.y}, {double(rect.x) + rect.width, double(rect.y) + rect.height}};
    return enclosing(corners);
}

PixelArea PixelArea::enclosing(std::span<const Place> places)
{
    Place low{edge, edge}, high{-edge, -edge};
    for (const auto [x, y] : places) {
        if (!std::isfinite(x + y))
            continue;
        low = {std::min(low.x, x), std::min(low.y, y)};
        high = {std::max(high.x, x), std::max(high.y, y)};
    }
    // The rounding errors of a quarter turn must not add a row of pixels.
    constexpr double slack = 1e-3;
    const auto inPlane = [](double value) { return int(std::clamp<double>(value, -edge, edge)); };
    return {inPlane(std::floor(low.x + slack)), inPlane(std::floor(low.y + slack)),
            inPlane(std::ceil(high.x - slack)), inPlane(std::ceil(high.y - slack))};
}

PixelArea PixelArea::operator&(PixelArea other) const
{
    const PixelArea common{std::max(left, other.left), std::max(bottom, other.bottom),
                           std::min(right, other.right), std::min(top, other.top)};
    return common.isEmpty() ? PixelArea{} : common;
}

PixelArea PixelArea::operator|(PixelArea other) const
{
    if (isEmpty() || other.isEmpty())
        return isEmpty() ? other : *this;
    return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
            std::max(top, other.top)};
}

Tile::Tile(PixelArea area) : mArea(area)
{
    if (area.count() > mostPixels)
        throw std::bad_alloc();
    mPixels.resize(area.count());
}

Rgba Tile::sample(Place place) const
{
    const double left = std::floor(place.x - 0.5), bottom = std::floor(place.y - 0.5);
    if (!(std::abs(left) <= PixelArea::edge && std::abs(bottom) <= PixelArea::edge))
        return {};
    const int x = int(left), y = int(bottom);
    const float across = float(place.x - 0.5 - left), up = float(place.y - 0.5 - bottom);
    const auto pixel = [&](int dx, int dy) {
        return mArea.contains(x + dx, y + dy) ? at(x + dx, y + dy) : Rgba{};
    };
    return mix(mix(pixel(0, 0), pixel(1, 0), across), mix(pixel(0, 1), pixel(1, 1), across), up);
}

void Tile::paste(const Tile& other)
{
    const PixelArea common = mArea & other.mArea;
    for (int y = common.bottom; y < common.top; ++y)
        std::copy_n(&other.at(common.left, y), common.width(), &at(common.left, y));
}

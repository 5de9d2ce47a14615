/*
 * Makes cropped and warped images whose pixels are worked out when an area is rendered. A warp
 * finds the source place of each pixel's centre, renders the part of the input that encloses these
 * places, and samples it there. Where that part is too large for the pixels wanted, it halves the
 * area and tries again with each half.
 */
#include "platform/desktop/filters/operations.h"

#include <span>

namespace {

class Warp {
public:
    Warp(CIImage input, std::function<Place(Place)> sourceOf)
        : mInput(std::move(input)), mSourceOf(std::move(sourceOf))
    {
    }

    Tile operator()(PixelArea area) const
    {
        Tile tile(area);
        fill(tile, area);
        return tile;
    }

private:
    // A strong reduction draws on far more pixels than it shows. It then works in ever smaller parts, down
    // to single pixels, which leaves out most of what lies between the places that it samples.
    bool isWasteful(PixelArea source, PixelArea part) const
    {
        constexpr int64_t mostAtOnce = 1 << 22, mostForEachOfUnbounded = 64;
        // A single pixel needs at most 3 by 3 source pixels, and 9 is below either limit, so the
        // halving ends there at the latest. Lower limits could make it endless.
        return source.count()
               > (mInput.area().isUnbounded() ? mostForEachOfUnbounded * part.count() : mostAtOnce);
    }

    void fillInHalves(Tile& tile, PixelArea part) const
    {
        PixelArea first = part, second = part;
        if (part.width() > part.height())
            first.right = second.left = part.left + part.width() / 2;
        else
            first.top = second.bottom = part.bottom + part.height() / 2;
        fill(tile, first);
        fill(tile, second);
    }

    void fill(Tile& tile, PixelArea part) const
    {
        std::vector<Place> places;
        places.reserve(part.count());
        part.forEach([&](int x, int y) { places.push_back(mSourceOf({x + 0.5, y + 0.5})); });

        // sample() blends two neighbouring pixels on each axis, hence the border of one: the place
        // 10.0 reads pixels 9 and 10.
        const PixelArea needed = PixelArea::enclosing(places).grownBy(1, 1) & mInput.area();
        if (isWasteful(needed, part))
            return fillInHalves(tile, part);
        const Tile source = mInput.render(needed);
        auto place = places.begin();
        // Relies on forEach() visiting the pixels in the same order as when their places were
        // collected.
        part.forEach([&](int x, int y) { tile.at(x, y) = source.sample(*place++); });
    }

    CIImage mInput;
    std::function<Place(Place)> mSourceOf;
};

} // namespace

CIImage crop(const CIImage& input, QZRect rect)
{
    return CIImage(input.area() & PixelArea::enclosing(rect),
                   [=](PixelArea area) { return input.render(area); }, {input});
}

CIImage warp(const CIImage& input, PixelArea extent, std::function<Place(Place)> sourceOf)
{
    return CIImage(extent, Warp(input, std::move(sourceOf)), {input});
}

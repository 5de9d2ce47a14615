#include "platform/desktop/filters/operations.h"

#include "platform/desktop/filters/parts.h"

#include <cstring>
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

        const PixelArea needed = PixelArea::enclosing(places).grownBy(1, 1) & mInput.area();
        if (isWasteful(needed, part))
            return fillInHalves(tile, part);
        const Tile source = mInput.render(needed);
        auto place = places.begin();
        part.forEach([&](int x, int y) { tile.at(x, y) = source.sample(*place++); });
    }

    CIImage mInput;
    std::function<Place(Place)> mSourceOf;
};

// Four floats that the processor takes at once.
using Lanes = float __attribute__((vector_size(sizeof(Rgba))));
static_assert(sizeof(Lanes) == sizeof(Rgba));

Lanes lanesOf(const Rgba& pixel)
{
    Lanes lanes;
    std::memcpy(&lanes, &pixel, sizeof lanes);
    return lanes;
}

// One row of the result: each pixel is the weighted sum of the source's pixels `stride` apart, from the
// one at `source` on. Across a row the sum is kept for each pixel; up the rows, whole rows are added in
// turn, which reads the memory in order.
void convolveRow(const Rgba* source, ptrdiff_t stride, std::span<const float> weights, std::span<Rgba> row)
{
    const size_t width = row.size();
    std::vector<Lanes> sums(width);
    if (stride == 1) {
        for (size_t i = 0; i < width; ++i) {
            Lanes sum{};
            for (size_t tap = 0; tap < weights.size(); ++tap)
                sum += lanesOf(source[i + tap]) * weights[tap];
            sums[i] = sum;
        }
    } else {
        for (const float weight : weights) {
            for (size_t i = 0; i < width; ++i)
                sums[i] += lanesOf(source[i]) * weight;
            source += stride;
        }
    }
    for (size_t i = 0; i < width; ++i)
        row[i] = {sums[i][0], sums[i][1], sums[i][2], sums[i][3]};
}

// (dx, dy) is the step from one weight to the next. The rows are shared out among the cores.
CIImage convolveAlong(const CIImage& input, const std::vector<float>& weights, int dx, int dy)
{
    constexpr int leastPixelsForAThread = 1 << 14;
    const int reach = int(weights.size() / 2);
    const auto renderer = [=](PixelArea area) {
        const Tile source = input.render(area.grownBy(reach * dx, reach * dy));
        const ptrdiff_t stride = dx + ptrdiff_t(dy) * source.area().width();
        Tile tile(area);
        const int leastRows =
            std::max(1, leastPixelsForAThread / std::max(1, area.width() * int(weights.size())));
        inParts(area.height(), leastRows, [&](int begin, int end) {
            for (int y = area.bottom + begin; y < area.bottom + end; ++y) {
                const Rgba* first = &source.at(area.left - reach * dx, y - reach * dy);
                convolveRow(first, stride, weights, std::span(&tile.at(area.left, y), area.width()));
            }
        });
        return tile;
    };
    return CIImage(input.area().grownBy(reach * dx, reach * dy), renderer, {input});
}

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

CIImage convolve(const CIImage& input, const std::vector<float>& weights)
{
    return convolveAlong(convolveAlong(input, weights, 1, 0), weights, 0, 1);
}

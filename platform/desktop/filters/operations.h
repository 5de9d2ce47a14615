// The few ways of making one image from others, of which every named filter is built.
#pragma once

#include "platform/desktop/filters/ci_image.h"

// `function(pixel, place)` gives each pixel from the input's at the same place.
template <class Function>
CIImage mapPixels(const CIImage& input, PixelArea extent, Function function)
{
    const auto renderer = [=](PixelArea area) {
        Tile tile = input.render(area);
        area.forEach([&](int x, int y) { tile.at(x, y) = function(tile.at(x, y), Place{x + 0.5, y + 0.5}); });
        return tile;
    };
    return CIImage(extent, renderer, {input});
}

// `function(color)` sees and gives colours that are not premultiplied.
template <class Function>
CIImage mapColors(const CIImage& input, Function function)
{
    return mapPixels(input, input.area(), [=](Rgba pixel, Place) {
        return Rgba::premultiplying(function(pixel.unpremultiplied()));
    });
}

// An unbounded image of `function(place)`.
template <class Function>
CIImage generate(Function function)
{
    return mapPixels(CIImage(Tile({})), PixelArea::everything(),
                     [=](Rgba, Place place) { return function(place); });
}

// `function(first, second)` gives each pixel from the two at its place.
template <class Function>
CIImage combine(const CIImage& first, const CIImage& second, PixelArea extent, Function function)
{
    const auto renderer = [=](PixelArea area) {
        Tile tile = first.render(area);
        const Tile other = second.render(area);
        area.forEach([&](int x, int y) { tile.at(x, y) = function(tile.at(x, y), other.at(x, y)); });
        return tile;
    };
    return CIImage(extent, renderer, {first, second});
}

CIImage crop(const CIImage& input, QZRect rect);

// Each pixel shows what the input has at `sourceOf(its centre)`.
CIImage warp(const CIImage& input, PixelArea extent, std::function<Place(Place)> sourceOf);

// Spreads each pixel across and then upwards, by an odd number of weights that are the same on either side of
// the middle. The image grows by their reach.
CIImage convolve(const CIImage& input, const std::vector<float>& weights);

// The pixels of an area convolved as above, from a tile that holds what the weights reach of it.
Tile convolved(const Tile& source, PixelArea area, const std::vector<float>& weights);

// `function(pixel, convolved)` gives each pixel from the input's and the same pixel convolved by the weights;
// the input is rendered once for both.
template <class Function>
CIImage withConvolved(const CIImage& input, const std::vector<float>& weights, Function function)
{
    const int reach = int(weights.size() / 2);
    const auto renderer = [=](PixelArea area) {
        const Tile source = input.render(area.grownBy(reach, reach));
        Tile tile = convolved(source, area, weights);
        area.forEach([&](int x, int y) { tile.at(x, y) = function(source.at(x, y), tile.at(x, y)); });
        return tile;
    };
    return CIImage(input.area(), renderer, {input});
}

/*
 * Makes images out of functions that compute pixels, and counts the steps behind each. Rendering
 * cuts the wanted area down to the image's own before it calls the function, which may render its
 * inputs in the same way. Compacting renders the whole area and wraps the pixels as an image of
 * one step.
 */
#include "platform/desktop/filters/ci_image.h"

#include "platform/desktop/filters/parts.h"

namespace {

// Centred on the origin, so that the far edges, at 1.7e38, still fit a float.
constexpr QZRect unboundedExtent{-1.7e38f, -1.7e38f, 3.4e38f, 3.4e38f};

} // namespace

struct CIImage::Recipe {
    PixelArea area;
    Renderer renderer;
    int steps;
};

CIImage::CIImage(PixelArea area, Renderer renderer, std::initializer_list<CIImage> inputs)
{
    int steps = 1;
    // Inputs of 3 and 5 steps make 9. An image used twice counts twice, as it is rendered twice.
    for (const CIImage& input : inputs)
        steps += input.mRecipe->steps;
    mRecipe = std::make_shared<Recipe>(Recipe{area & PixelArea::everything(), std::move(renderer), steps});
}

CIImage::CIImage(Tile pixels)
{
    // Read before the pixels are moved into the function.
    const PixelArea whole = pixels.area();
    *this = CIImage(whole, [pixels = std::move(pixels)](PixelArea area) {
        Tile tile(area);
        tile.paste(pixels);
        return tile;
    });
}

PixelArea CIImage::area() const
{
    return mRecipe->area;
}

QZRect CIImage::extent() const
{
    const PixelArea& area = mRecipe->area;
    if (area.isUnbounded())
        return unboundedExtent;
    return {float(area.left), float(area.bottom), float(area.width()), float(area.height())};
}

Tile CIImage::render(PixelArea wanted) const
{
    const PixelArea inside = wanted & area();
    if (inside.isEmpty())
        return Tile(wanted);
    if (inside == wanted)
        return mRecipe->renderer(wanted);
    Tile tile(wanted);
    // What lies outside the image stays as the new tile has it.
    tile.paste(mRecipe->renderer(inside));
    return tile;
}

// Each block's recipe needs only its own part of every step, so that memory stays near the result's.
Tile CIImage::renderInBlocks() const
{
    Tile result(area());
    const std::vector<PixelArea> blocks = blocksOf(area());
    renderBlocks(blocks, [&](PixelArea block) { result.paste(render(block)); });
    return result;
}

std::optional<CIImage> CIImage::compacted(int longest) const
{
    // A larger `longest` counts as kMostSteps.
    if (mRecipe->steps <= std::min(longest, kMostSteps))
        return *this;
    try {
        return CIImage(renderInBlocks());
    } catch (const std::bad_alloc&) {
        // Without the memory, a recipe of 100 steps is kept as it is, but one of 300 is given up.
        return mRecipe->steps <= kMostSteps ? std::optional(*this) : std::nullopt;
    }
}

// The image that filters and kernels work on: a recipe for pixels, which are computed only when somebody asks
// for an area of them. It may be unbounded, and is transparent outside its extent. It never changes, so
// copies are cheap and any thread may render it.
#pragma once

#include "platform/desktop/filters/tile.h"

#include <functional>
#include <memory>
#include <optional>

class CIImage {
public:
    // Answers the pixels of an area that lies inside the image and is not empty.
    using Renderer = std::function<Tile(PixelArea)>;

    // `inputs` are the images that the renderer draws on.
    CIImage(PixelArea area, Renderer renderer, std::initializer_list<CIImage> inputs = {});
    explicit CIImage(Tile pixels);

    PixelArea area() const;
    QZRect extent() const;

    // Throws std::bad_alloc when the recipe needs more pixels than a tile holds.
    Tile render(PixelArea area) const;

    // The same image, with a recipe of more than `longest` steps replaced by its pixels, so that filtering
    // an image over and over neither slows down nor exhausts the stack. None if that is overdue and cannot
    // be done. A recipe that is rendered only once, as a chain of filters is, need not be compacted so soon.
    static constexpr int kStepsWorthKeeping = 16, kMostSteps = 256;
    std::optional<CIImage> compacted(int longest = kStepsWorthKeeping) const;

private:
    Tile renderInBlocks() const;

    struct Recipe;
    std::shared_ptr<const Recipe> mRecipe;
};

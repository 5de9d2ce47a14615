// Work split across the processor's cores, for the filters whose pixels do not depend on one another.
#pragma once

#include "platform/desktop/filters/tile.h"

#include <functional>
#include <span>
#include <vector>

int coreCount();

// Calls `work(begin, end)` for parts of [0, count) on as many threads as there are cores, and returns when
// all are done. Parts have at least `leastPart` items, so that small work stays on the caller's thread. What
// a part throws is thrown here, once all are done. At most `mostParts` run at once.
void inParts(int count, int leastPart, const std::function<void(int begin, int end)>& work,
             int mostParts = coreCount());

// The area in squares small enough that each step of a recipe takes little memory for one, and many enough
// to keep the cores busy.
std::vector<PixelArea> blocksOf(PixelArea area);

// The memory that the tiles of blocks rendered side by side may take together. A block whose recipe reaches
// far around it takes far more than its own pixels, for every step.
constexpr int64_t kBlocksBudget = int64_t(256) << 20;

// Calls `render` for each of the blocks, side by side as far as their tiles stay within the budget: the
// largest block nearest the middle, which reaches furthest into the image, goes first and alone, to find
// what one takes. One block at a time at least, with the cores sharing out the work of each.
void renderBlocks(std::span<const PixelArea> blocks, const std::function<void(PixelArea)>& render);

// Work split across the processor's cores, for the filters whose pixels do not depend on one another.
#pragma once

#include "platform/desktop/filters/tile.h"

#include <functional>
#include <vector>

int coreCount();

// Calls `work(begin, end)` for parts of [0, count) on as many threads as there are cores, and returns when
// all are done. Parts have at least `leastPart` items, so that small work stays on the caller's thread. What
// a part throws is thrown here, once all are done.
void inParts(int count, int leastPart, const std::function<void(int begin, int end)>& work);

// The area in squares small enough that each step of a recipe takes little memory for one, and many enough
// to keep the cores busy.
std::vector<PixelArea> blocksOf(PixelArea area);

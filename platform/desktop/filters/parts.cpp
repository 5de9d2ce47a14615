#include "platform/desktop/filters/parts.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Work that is itself a part runs whole where it is called: the cores are busy already.
thread_local bool tIsInPart = false;

void runAsPart(const std::function<void(int, int)>& work, int begin, int end)
{
    const bool wasInPart = std::exchange(tIsInPart, true);
    work(begin, end);
    tIsInPart = wasInPart;
}

} // namespace

int coreCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void inParts(int count, int leastPart, const std::function<void(int, int)>& work)
{
    const int parts = tIsInPart ? 1 : std::clamp(count / std::max(leastPart, 1), 1, coreCount());
    if (parts == 1)
        return work(0, count);
    const auto boundary = [&](int part) { return int(int64_t(count) * part / parts); };
    std::vector<std::jthread> helpers;
    for (int part = 1; part < parts; ++part)
        helpers.emplace_back([&, part] { runAsPart(work, boundary(part), boundary(part + 1)); });
    runAsPart(work, 0, boundary(1));
}

std::vector<PixelArea> blocksOf(PixelArea area)
{
    constexpr int side = 512;
    std::vector<PixelArea> blocks;
    for (int bottom = area.bottom; bottom < area.top; bottom += side) {
        for (int left = area.left; left < area.right; left += side)
            blocks.push_back(PixelArea{left, bottom, left + side, bottom + side} & area);
    }
    return blocks;
}

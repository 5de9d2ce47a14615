#include "platform/desktop/filters/parts.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <latch>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Work that is itself a part runs whole where it is called: the cores are busy already.
thread_local bool tIsInPart = false;

// Answers what the part threw, such as std::bad_alloc for a tile too large, so that the caller can throw it
// once every part is done with what they share.
std::exception_ptr runAsPart(const std::function<void(int, int)>& work, int begin, int end)
{
    const bool wasInPart = std::exchange(tIsInPart, true);
    std::exception_ptr failure;
    try {
        work(begin, end);
    } catch (...) {
        failure = std::current_exception();
    }
    tIsInPart = wasInPart;
    return failure;
}

// Threads that wait for parts, so that a frame's many small pieces of work do not each start threads.
class Workers {
public:
    explicit Workers(int count)
    {
        for (int i = 0; i < count; ++i)
            mThreads.emplace_back([this](std::stop_token stop) { serve(stop); });
    }

    void post(std::function<void()> job)
    {
        const std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(job));
        mPosted.notify_one();
    }

private:
    void serve(const std::stop_token& stop)
    {
        tIsInPart = true;
        std::unique_lock lock(mMutex);
        while (mPosted.wait(lock, stop, [this] { return !mJobs.empty(); })) {
            const std::function<void()> job = std::move(mJobs.front());
            mJobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable_any mPosted;
    std::deque<std::function<void()>> mJobs;
    std::vector<std::jthread> mThreads; // last, so that they stop before the rest goes
};

Workers& workers()
{
    static Workers all(coreCount() - 1);
    return all;
}

} // namespace

int coreCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void inParts(int count, int leastPart, const std::function<void(int, int)>& work, int mostParts)
{
    const int most = std::clamp(mostParts, 1, coreCount());
    const int parts = tIsInPart ? 1 : std::clamp(count / std::max(leastPart, 1), 1, most);
    if (parts == 1)
        return work(0, count);
    const auto boundary = [&](int part) { return int(int64_t(count) * part / parts); };
    std::vector<std::exception_ptr> failures(parts);
    std::latch done(parts - 1);
    for (int part = 1; part < parts; ++part) {
        workers().post([&, part] {
            failures[part] = runAsPart(work, boundary(part), boundary(part + 1));
            done.count_down();
        });
    }
    failures[0] = runAsPart(work, 0, boundary(1));
    done.wait();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

std::vector<PixelArea> blocksOf(PixelArea area)
{
    constexpr int side = 256;
    std::vector<PixelArea> blocks;
    for (int bottom = area.bottom; bottom < area.top; bottom += side) {
        for (int left = area.left; left < area.right; left += side)
            blocks.push_back(PixelArea{left, bottom, left + side, bottom + side} & area);
    }
    return blocks;
}

void renderBlocks(std::span<const PixelArea> blocks, const std::function<void(PixelArea)>& render)
{
    if (blocks.empty())
        return;
    // Blocks at the area's right and top edges may be slivers, which would take far less than the rest.
    PixelArea all;
    for (const PixelArea& block : blocks)
        all = all | block;
    const auto fromCentre = [&](const PixelArea& block) {
        return std::abs(int64_t(block.left) + block.right - all.left - all.right)
               + std::abs(int64_t(block.bottom) + block.top - all.bottom - all.top);
    };
    const size_t middle = size_t(std::ranges::min_element(blocks,
                                                          [&](const PixelArea& a, const PixelArea& b) {
                                                              return std::pair(-a.count(), fromCentre(a))
                                                                     < std::pair(-b.count(), fromCentre(b));
                                                          })
                                 - blocks.begin());
    int64_t oneBlock = 0;
    {
        const Tile::Watch watch;
        render(blocks[middle]);
        oneBlock = watch.mostBytes();
    }
    std::vector<PixelArea> rest(blocks.begin(), blocks.end());
    rest.erase(rest.begin() + ptrdiff_t(middle));
    const int64_t atOnce = kBlocksBudget / std::max<int64_t>(oneBlock, 1);
    inParts(
        int(rest.size()), 1,
        [&](int begin, int end) {
            for (const PixelArea& block : std::span(rest).subspan(size_t(begin), size_t(end - begin)))
                render(block);
        },
        int(std::min<int64_t>(atOnce, coreCount())));
}

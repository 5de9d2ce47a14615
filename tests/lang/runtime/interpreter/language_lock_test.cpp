/*
 * Two threads hold one mutex in endless rounds and give way only through letWaitersIn, while the
 * test's own thread locks it a hundred times between them. Nobody may starve, and the mutex must
 * know its holder.
 */
#include "lang/runtime/interpreter/language_lock.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// As two clocks whose tasks ask to run again at once: each keeps the lock and lets others in between runs.
TEST(LanguageMutex, HoldersThatLetOthersInTakeTurnsWithEachOtherAndWithWaiters)
{
    LanguageMutex mutex;
    std::atomic<int> turns[2] = {0, 0};
    std::atomic<bool> isHeldByTheRightThread = true;
    auto runAway = [&](std::stop_token stop, int clock) {
        const std::lock_guard lock(mutex);
        while (!stop.stop_requested()) {
            ++turns[clock];
            mutex.letWaitersIn();
            // The lock must be back with this thread when letWaitersIn returns. One failure
            // sticks, as the flag is combined with its old value.
            isHeldByTheRightThread = isHeldByTheRightThread && mutex.heldByThisThread();
        }
    };
    std::jthread first(runAway, 0), second(runAway, 1);
    for (int visit = 0; visit < 100; ++visit) {
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(mutex.heldByThisThread());
    }
    // Counted after the last visit, so the turns that follow come from the two alone.
    const int before[2] = {turns[0], turns[1]};
    EXPECT_TRUE(test::waitUntil([&] { return turns[0] > before[0] + 100 && turns[1] > before[1] + 100; }))
        << turns[0] << " and " << turns[1] << " turns";
    first.request_stop();
    second.request_stop();
    first.join();
    second.join();
    EXPECT_TRUE(isHeldByTheRightThread);
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

} // namespace

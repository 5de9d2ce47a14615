/*
 * Checks the blocking primitives with real threads: a helper runs a wait on a second thread and
 * sees that it holds until released, and a FIFO carries 20000 numbers from a producer thread to
 * the test's own.
 */
#include "foundation/sync/counting_semaphore.h"
#include "foundation/sync/fifo.h"
#include "foundation/sync/sync_condition.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// `wait` must not return before `release` is called, and must return after.
void expectBlocksUntil(auto wait, auto release)
{
    std::atomic<bool> released = false, returned = false;
    std::jthread waiter([&] {
        wait();
        EXPECT_TRUE(released);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the chance to return too early
    released = true;
    // Repeats because a release may come before the waiter has begun to wait, and WaitNext ignores
    // signals sent earlier.
    while (!returned)
        release();
}

TEST(Semaphore, BlocksWhenItsSlotsAreTaken)
{
    QZ_Semaphore semaphore(2);
    semaphore.Acquire();
    semaphore.Acquire();
    expectBlocksUntil([&] { semaphore.Acquire(); }, [&] { semaphore.Release(); });
}

TEST(SyncCondition, EachWaitConsumesItsShareOfEarlierSignals)
{
    using Wait = void (QZ_SyncCondition::*)();
    // Three signals are sent first: WaitEach uses up one a call and returns three times, WaitOnce
    // uses up all of them in one call, and WaitNext counts none, so it blocks at once.
    for (const auto& row : {std::pair<Wait, int>{&QZ_SyncCondition::WaitEach, 3},
                            {&QZ_SyncCondition::WaitOnce, 1},
                            {&QZ_SyncCondition::WaitNext, 0}}) {
        QZ_SyncCondition condition;
        const auto wait = [&] { (condition.*row.first)(); };
        for (int i = 0; i < 3; ++i)
            condition.Signal();
        for (int i = 0; i < row.second; ++i)
            wait();
        expectBlocksUntil(wait, [&] { condition.Signal(); });
    }
}

TEST(Fifo, HoldsOneLessThanItsSizeAndKeepsOrderBetweenThreads)
{
    constexpr int kCount = 20000;
    QZ_FIFO<int, 256> fifo;
    int next = 0;
    while (fifo.Put(next))
        ++next;
    EXPECT_EQ(next, 255);

    // From here only the producer touches `next`, which still holds 255, the first number refused.
    std::jthread producer([&] {
        while (next < kCount) {
            if (fifo.Put(next))
                ++next;
            else
                std::this_thread::yield();
        }
    });
    for (int expected = 0; expected < kCount; ++expected) {
        while (!fifo.HasData())
            std::this_thread::yield();
        EXPECT_EQ(fifo.Get(), expected);
    }
}

} // namespace

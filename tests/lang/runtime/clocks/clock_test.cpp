// A clock without its thread, driven by made-up times.
#include "lang/runtime/clocks/clock.h"

#include "lang/runtime/clocks/heap.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/repeated_posts.h"
#include "tests/lang/runtime/running_library.h"

#include <algorithm>
#include <random>

namespace {

// Each test runs with gLangMutex held, taken once the library is up and given back before it is
// torn down. The queue array belongs to the fixture's root, so the clock and the tests share one
// heap.
class SteppedClock : public RunningLibrary {
protected:
    void SetUp() override
    {
        RunningLibrary::SetUp();
        gLangMutex.lock();
        queue.set(newKroArray(g->gc, 8 * slotsPerHeapEntry, 0, false));
        clock.attach(class_object, queue.object());
    }
    void TearDown() override
    {
        gLangMutex.unlock();
        RunningLibrary::TearDown();
    }

    // The rooted result of evaluate lives until the end of the statement, so the function cannot
    // be collected before the clock has it.
    void add(double beats, std::string_view task) { clock.Add(beats, evaluate(task).get()); }

    std::string postedAt(double seconds)
    {
        // Everything due by the given second runs inside this call. posted() hands over its text
        // and starts afresh, so each result covers one step.
        clock.wakeDueTasks(seconds);
        return posted();
    }

    Rooted queue;
    Clock clock{g, TempoMap(2, 0, 10)}; // two beats a second, from second 10
};

TEST_F(SteppedClock, ALateTaskKeepsItsLogicalTime)
{
    add(4, "{ |beats, seconds| [beats, seconds].postln; 1 }");
    EXPECT_EQ(clock.nextDeadline(), 12);
    EXPECT_EQ(postedAt(11.999), "");
    // Woken at 13.2, the task is still told its own due times. Each answer of 1 queues it a beat
    // further on, so beats 4, 5 and 6 fall at seconds 12, 12.5 and 13, while beat 7 at 13.5 has to
    // wait.
    EXPECT_EQ(postedAt(13.2), "[4, 12]\n[5, 12.5]\n[6, 13]\n");
    EXPECT_EQ(clock.nextDeadline(), 13.5);
}

TEST_F(SteppedClock, ATempoChangeMovesOnlyWhatLiesAfterIt)
{
    add(5, "nil");
    // Beat 4 stays at second 12, and one more beat at tempo 1 ends at 13.
    clock.SetTempoAtBeat(1, 4);
    EXPECT_EQ(clock.nextDeadline(), 13);
    // Second 12.5 is beat 4.5. The half beat left takes 0.5 / 0.25 = 2 seconds, hence 14.5.
    clock.SetTempoAtTime(0.25, 12.5);
    EXPECT_EQ(clock.nextDeadline(), 14.5);
}

// Those of one beat run in the order in which they were queued, also when one queues itself again
// among them or when earlier ones come out in between.
TEST_F(SteppedClock, TasksOfOneBeatRunInTheOrderTheyWereQueued)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        add(1, std::string("{ ") + name + ".post; nil }");
    add(0, "{ 0.post; 1 }");
    for (const char* name : {"6", "7"})
        add(1, std::string("{ ") + name + ".post; nil }");
    // The task at beat 0 runs first and asks for beat 1, where it lines up behind the seven
    // already there. Its next turn, at beat 2, is second 11 and not yet due.
    EXPECT_EQ(postedAt(10.5), "012345670");
}

TEST_F(SteppedClock, AFullQueueRefusesWithAMessage)
{
    // The count comes from the array's real capacity, so the queue is full even if the allocation
    // gave more room than was asked for.
    for (int i = 0; i < queue.object()->capacity() / slotsPerHeapEntry; ++i)
        add(i, "nil");
    EXPECT_EQ(posted(), "");
    // A refusal still answers primOk, so the posted line is the only sign of it.
    EXPECT_EQ(clock.Add(0, o_nil), primOk);
    EXPECT_EQ(posted(), "scheduler queue is full.\n");

    // Further refusals are counted, and posted as one line a second later.
    for (int i = 0; i < 3; ++i)
        clock.Add(0, o_nil);
    postDueRepeats();
    EXPECT_EQ(posted(), "");
    postDueRepeats(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    EXPECT_EQ(posted(), "scheduler queue is full. (3 more times)\n");
    // A line that has been quiet for a second is posted whole again.
    postDueRepeats(std::chrono::steady_clock::now() + std::chrono::seconds(3));
    clock.Add(0, o_nil);
    EXPECT_EQ(posted(), "scheduler queue is full.\n");
}

TEST_F(SteppedClock, HasNoDeadlineWhenNoTimeWouldMakeATaskDue)
{
    clock.Add(NAN, o_nil);
    EXPECT_EQ(clock.nextDeadline(), std::nullopt);
    const struct {
        double beat, tempo, baseBeats;
    } cases[] = {{INFINITY, 1, 0}, {1e30, 1, 0}, {1, 0, 0}, {1, -1, 0}, {1, 1, NAN}};
    for (const auto& c : cases) {
        // Without this, the task of the case before would still be queued under the new tempo.
        clock.Clear();
        clock.SetAll(c.tempo, c.baseBeats, 0);
        add(c.beat, "nil");
        EXPECT_FALSE(clock.wakeDueTasks(100));
        EXPECT_EQ(clock.nextDeadline(), std::nullopt) << c.beat << " at tempo " << c.tempo;
    }
}

TEST_F(SteppedClock, ATaskThatOnlyTheClockHoldsSurvivesItsOwnGarbage)
{
    add(0, "var n = 0; { n = n + 1; 20000.do { Array.new(20) }; n.post; 1 }");
    // The last result would otherwise still refer to the function and hide a queue that fails to
    // keep it alive.
    g->result = o_nil;
    g->gc->CollectAllGarbage();
    // Beats 0, 1 and 2 fall at 10, 10.5 and 11, so there are three runs, each discarding 20000
    // arrays while the task is at work.
    EXPECT_EQ(postedAt(11), "123");
}

TEST_F(SteppedClock, TheHeapSortsMorePairsThanSixteenBitsCount)
{
    // This is past 32767, the highest signed 16-bit count.
    constexpr int numPairs = 40000;
    const Rooted heap(newKroArray(g->gc, numPairs * slotsPerHeapEntry, 0, false));
    std::vector<int> times(numPairs);
    std::iota(times.begin(), times.end(), 0);
    std::ranges::shuffle(times, std::minstd_rand());
    for (const int time : times)
        ASSERT_TRUE(addheap(g, heap.object(), time, kroslot::integer(time)));
    // Only the times move, not the tasks: the pair 7, 7 must come out as 7.5, 7.
    offsetheap(g, heap.object(), 0.5);

    double time;
    kroslot task;
    for (int expected = 0; expected < numPairs; ++expected) {
        ASSERT_TRUE(getheap(g, heap.object(), &time, &task));
        ASSERT_EQ(time, expected + 0.5);
        ASSERT_EQ(task.asInt(), expected);
    }
    EXPECT_FALSE(getheap(g, heap.object(), &time, &task));
}

} // namespace

/*
 * These tests run the garbage collector in a small world and watch what it frees, when it works
 * and how much it scans at a time. Each test calls `start()` first, then makes objects with
 * `newArray`, roots them with `push` and links them with `store`. Deaths show through finalizers
 * that count in `numFinalized`, and costs as the difference between two readings of `Counters()`.
 * A C++ pointer alone roots nothing, which is how the tests make garbage.
 */
#include "lang/runtime/memory/rooted.h"
#include "tests/lang/runtime/bare_world.h"
#include "tests/lang/runtime/post_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

// A finalizer is a plain function and cannot reach the fixture, so the count is global and the
// fixture sets it back to 0 for each test.
int numFinalized = 0;

int countFinalization(VMGlobals*, KroObject*)
{
    return ++numFinalized;
}

struct Collector : testing::Test, BareWorld {
    Collector() { numFinalized = 0; }

    // An object whose end shows in `numFinalized`.
    KroObject* newWatched(int size = 3)
    {
        KroObject* object = newArray(size);
        // The finalizer takes the last slot, so `size` must be at least 1, and a store into that
        // slot would cut the finalizer off.
        InstallFinalizer(g, object, size - 1, countFinalization);
        return object;
    }
};

TEST_F(Collector, ASliceIsDueOnlyAboveTheThresholdAndWhenAllowed)
{
    start();
    gc->FullCollection();
    gc->Collect(0); // ends the pause after the flip
    const int64_t slices = gc->Counters().mCollects;
    while (gc->Budget() < 255)
        newArray(0, true);
    // This takes the budget past the threshold, but `false` forbids a slice, so the slice has to
    // wait for the next allocation that allows one.
    newArray(1, false);
    gc->Free(gc->NewFrame(64, 0, obj_slot, false));
    // The freed frame leaves nothing of its 64 slots in the budget: the loop ended at 255 or more,
    // so they would have brought it to at least 319.
    EXPECT_EQ(gc->Budget(), 257);
    EXPECT_EQ(gc->Counters().mCollects, slices);
    newArray(0, true);
    EXPECT_EQ(gc->Counters().mCollects, slices + 1);
}

// A whole marking costs about what is live, so it may come only once the heap has grown by several times
// as much; minor cycles, which cost only what is new, come every quarter of it.
TEST_F(Collector, ACycleWaitsUntilTheHeapHasGrownByAShareOfWhatSurvived)
{
    start();
    gc->SetLeastPause(0);
    constexpr int numLive = 20000;
    KroObject* live = push(newArray(numLive));
    for (int i = 0; i < numLive; ++i)
        store(live, i, newArray(2, true));
    gc->CollectAllGarbage();
    const int64_t survivors = gc->LiveSlots();
    ASSERT_GE(survivors, numLive * (KroGC::headerSlots + 2));

    constexpr int64_t garbageSlots = KroGC::headerSlots + 8; // an Array of 6 has room for 8
    const int64_t collects = gc->Counters().mCollects;
    // `grown` already includes the Array about to be made, so the loop stops just short of a
    // quarter of the survivors, and the pause must still hold.
    for (int64_t grown = garbageSlots; grown < survivors / 4; grown += garbageSlots)
        newArray(6, true);
    EXPECT_TRUE(gc->IsPaused());
    EXPECT_EQ(gc->Counters().mCollects, collects);
    for (int i = 0; i < 100; ++i)
        newArray(6, true);
    EXPECT_GT(gc->Counters().mCollects, collects);

    const int64_t flips = gc->Counters().mFlips;
    // One whole marking costs about 3 * 20000 = 60000 slots, so the limit of 180000 below leaves
    // room for only three of them among up to 64 flips.
    const int64_t scanned = gc->Counters().mSlotsScanned;
    constexpr int rounds = 16;
    for (int64_t grown = 0; grown < rounds * survivors; grown += garbageSlots)
        newArray(6, true);
    EXPECT_LE(gc->Counters().mFlips - flips, 4 * rounds);
    EXPECT_GE(gc->Counters().mFlips - flips, 2 * rounds);
    // Each whole marking scans the Array and the live ones again, 3 slots for each.
    EXPECT_LE(gc->Counters().mSlotsScanned - scanned, 3 * 3 * numLive);
    EXPECT_EQ(live->slots()[numLive - 1].asObject()->size, 2);
}

// What was stored and replaced, while the collector waited or while it marked, is garbage at the next flip,
// however old the object that held it.
TEST_F(Collector, AValueReplacedInASmallerObjectDiesAtTheNextFlip)
{
    start();
    KroObject* holder = push(newArray(1));
    // The first round stores during the pause after a flip; in the second, `Collect(0)` has ended
    // that pause. The holder is black both times, so the barrier has to act in both.
    for (bool paused : {true, false}) {
        gc->CollectAllGarbage();
        if (!paused)
            gc->Collect(0);
        ASSERT_TRUE(gc->IsBlack(holder));
        ASSERT_EQ(gc->IsPaused(), paused);
        numFinalized = 0;
        store(holder, 0, newWatched());
        store(holder, 0, nullptr);
        gc->FullCollection();
        EXPECT_EQ(numFinalized, 1) << (paused ? "paused" : "marking");
        EXPECT_TRUE(gc->SanityCheck());
    }
}

// A store into a big old Array greys what was stored, so a minor cycle does not scan the Array again.
TEST_F(Collector, AStoreIntoABigArrayCostsOnlyWhatWasStored)
{
    start();
    constexpr int numSlots = 100000;
    KroObject* big = push(newArray(numSlots));
    gc->CollectAllGarbage();
    ASSERT_TRUE(gc->IsBlack(big));
    // Only slot 7 leads to the new Array, so it lives through the flip only if the barrier notices
    // it. Scanning the big Array again would cost 100000 slots, ten times the limit below.
    store(big, 7, newArray(1));
    const int64_t scanned = gc->Counters().mSlotsScanned;
    gc->FullCollection();
    EXPECT_LT(gc->Counters().mSlotsScanned - scanned, numSlots / 10);
    EXPECT_EQ(big->slots()[7].asObject()->classptr, class_array);
    EXPECT_TRUE(gc->SanityCheck());
}

TEST_F(Collector, AHugeArrayIsScannedInShortSlices)
{
    start();
    gc->SetLeastPause(0);
    KroObject* huge = push(newArray(100000));
    // The last slot is the end of the scan, so this object dies if a scan stops early or loses its
    // place.
    store(huge, huge->size - 1, newWatched());
    gc->CollectAllGarbage();
    for (int i = 0; i < 400000; ++i) {
        // Measured around a single allocation, so that the limit holds for each pause and not just
        // on average.
        const int64_t before = gc->Counters().mSlotsScanned;
        newArray(2, true);
        ASSERT_LT(gc->Counters().mSlotsScanned - before, 400);
    }
    EXPECT_GT(gc->Counters().mNumPartialScans, 100000 / 400); // scanned whole at least once
    EXPECT_EQ(numFinalized, 0);
}

// Each slot that holds an object costs a read of that object, so a slice passes fewer of them than of nils.
TEST_F(Collector, AHugeArrayOfObjectsIsScannedInSlicesOfFewerSlots)
{
    start();
    gc->SetLeastPause(0);
    KroObject* huge = push(newArray(100000));
    for (int i = 0; i < huge->size; ++i)
        store(huge, i, i == huge->size - 1 ? newWatched() : newArray(1));
    gc->CollectAllGarbage();
    int slices = 0;
    // The pauses are long beside so much that lives: a major flip, which scans it again, comes late.
    for (int i = 0; i < 2000000; ++i) {
        const bool partial = gc->IsPartialScanObject(huge);
        const int64_t before = gc->Counters().mSlotsScanned;
        newArray(2, true);
        // Only allocations that begin and end with the Array half scanned count, since a slice
        // that finishes it may go on to other objects. At fewer than 64 slots a time, a whole scan
        // takes more than 1562 of them.
        if (partial && gc->IsPartialScanObject(huge)) {
            ASSERT_LT(gc->Counters().mSlotsScanned - before, 64);
            ++slices;
        }
    }
    EXPECT_GT(slices, 100000 / 64); // scanned whole at least once
    EXPECT_EQ(numFinalized, 0);
}

TEST_F(Collector, SlotsMayMoveAndGrowInsideAHalfScannedArray)
{
    start();
    KroObject* array = push(newArray(1000));
    store(array, 999, newWatched());
    while (!gc->IsPartialScanObject(array))
        gc->Collect(100);
    // The scan must be finished before slots move. Otherwise slot 999, not yet scanned, would swap
    // into slot 0, already passed, and the scan would never see the watched object.
    gc->CompletePartialScan(array);
    std::swap(array->slots()[0], array->slots()[999]);
    store(array, array->size++, newWatched());
    gc->CollectAllGarbage();
    EXPECT_EQ(numFinalized, 0);
}

TEST_F(Collector, AnOldObjectOutlivesMinorFlipsAndColoursGoRound)
{
    start();
    for (int round = 0; round < 70; ++round) {
        push(newWatched());
        gc->FullCollection(); // major
        gc->FullCollection();
        // The object is now garbage but old, so the two flips that follow spare it and only the
        // major flip of the next round frees it. The count is therefore still 0 at the end of
        // round 0, and 1 at the end of round 1.
        --g->sp;
        gc->FullCollection();
        gc->FullCollection();
        ASSERT_EQ(numFinalized, round);
        ASSERT_TRUE(gc->SanityCheck());
    }
}

TEST_F(Collector, AFreedFrameIsReusedAtOnceWhateverItsColour)
{
    start();
    KroMethod* method = define(class_object, "work");
    // `leave` has to take the frame out of whatever list its colour put it in, and the next
    // `enter` must get the same address back.
    for (auto recolour : {&KroGC::ToWhite, &KroGC::ToGrey, &KroGC::ToBlack}) {
        KroFrame* frame = enter(method);
        (gc->*recolour)(frame);
        leave();
        EXPECT_EQ(enter(method), frame);
        leave();
        EXPECT_TRUE(gc->SanityCheck());
    }
}

TEST_F(Collector, ADeepStackIsNotScannedAtEverySlice)
{
    start();
    constexpr int depth = 200000;
    gc->SetStack(newKroArray(gc, depth, 0, false));
    // The stack pointer still refers to the old stack; one before the first slot means empty.
    g->sp = gc->Stack()->slots() - 1;
    KroMethod* method = define(class_object, "recurse");
    for (int i = 0; i < depth; ++i) {
        enter(method, true);
        *++g->sp = o_one;
    }
    // The stack is about 100000 slots deep on average, so scanning it whole at a mere 200 slices
    // would already reach this limit.
    EXPECT_LT(gc->Counters().mSlotsScanned, 100 * depth);
}

TEST_F(Collector, AFinalizerRunsOnceAndOnlyIfGenuine)
{
    start();
    KroObject* single = newWatched(1);
    single->slots()[1] = o_two; // room beyond its size
    // A copied finalizer must not run, and neither must the one below whose function is
    // overwritten. Only the first object's own finalizer counts, and the second collection must
    // not run it again.
    copyObject(gc, single->slots()[0].asObject(), false);
    newWatched()->slots()[2].asObject<KroFinalizer>()->cFunction = o_nil;
    gc->CollectAllGarbage();
    gc->CollectAllGarbage();
    EXPECT_EQ(numFinalized, 1);
    EXPECT_EQ(single->slots()[0], o_nil);
    EXPECT_EQ(single->slots()[1], o_two);
    EXPECT_TRUE(gc->SanityCheck());
}

TEST_F(Collector, AHandleKeepsItsObjectUntilItLetsGo)
{
    start();
    std::vector<Rooted> handles;
    for (int i = 0; i < 20; ++i)
        handles.emplace_back(newWatched());
    gc->CollectAllGarbage();
    EXPECT_EQ(numFinalized, 0);
    // Erasing moves the other fifteen handles down, and each must keep its object alive through
    // the move. Five objects are let go here and one by the reset, which makes 6.
    handles.erase(handles.begin(), handles.begin() + 5);
    handles.back().reset();
    gc->CollectAllGarbage();
    EXPECT_EQ(numFinalized, 6);
}

TEST_F(Collector, ARecompilationRunsPendingFinalizersAndEmptiesHandles)
{
    start();
    const Rooted handle(newWatched());
    gc->CollectAllGarbage();
    newWatched();
    // Three finalizers are now pending: one on the object in the handle, one on plain garbage, and
    // this one, which the reset has to find although it is grey.
    gc->ToGrey(newWatched()->slots()[2].asObject());
    kro_pool_compile->Alloc(100);
    resetObjectWorld();
    EXPECT_EQ(numFinalized, 3);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(kro_pool_runtime->DoCheckPool());
}

TEST_F(Collector, ARequestTooLargeIsAnError)
{
    start();
    PostCapture posted;
    // At 8 bytes a slot, the first count is one slot more than 1 GiB, the second comes to 2^32
    // bytes, which is 0 in 32 bits, and the third is negative.
    for (int64_t count : {int64_t{134217729}, int64_t{1} << 29, int64_t{-1}}) {
        EXPECT_THAT([&] { instantiateObject(gc, class_array, count, true, true); },
                    ThrowsMessage<std::runtime_error>(StrEq("Out of memory!\n")));
        EXPECT_EQ(posted.take(), "alloc failed. size = " + std::to_string(8 * count) + "\n");
    }
    EXPECT_THROW(newKroArray(nullptr, 134217729, objConstant, false), std::runtime_error);
}

TEST_F(Collector, GoesOnAfterMemoryRanOut)
{
    start();
    PostCapture posted;
    const size_t usualLimit = std::exchange(gRuntimePoolLimit, 16 << 20);
    const auto hoard = [&](int size) {
        // Builds a chain that only an exception ends: each new Array takes the old top of the
        // stack into slot 0 and becomes the top itself, so nothing in it is garbage. The link is
        // brand new and the stack is a root, so neither write goes through `store`.
        for (push(newArray(1));;) {
            KroObject* link = newArray(size, true);
            link->slots()[0] = std::exchange(*g->sp, kroslot::object(link));
        }
    };
    for (int size : {10000, 3000, 100}) {
        const int64_t allocsBefore = gc->Counters().mNumAllocs;
        EXPECT_THAT([&] { hoard(size); }, ThrowsMessage<std::runtime_error>(StrEq("Out of memory!\n")));
        // 500000 slots are about 4 MB of the 16 MB allowed. If the chain dropped in the last turn
        // still held the memory, this one would fail long before that.
        EXPECT_GT((gc->Counters().mNumAllocs - allocsBefore) * size, 500000) << "the last hoard came back";
        EXPECT_THAT(posted.take(), HasSubstr("alloc failed. size = "));
        --g->sp;
        EXPECT_TRUE(gc->SanityCheck());
    }
    EXPECT_NO_THROW(newArray(100, true));
    gRuntimePoolLimit = usualLimit;
}

TEST_F(Collector, ChecksFindAMissingBarrierAndLeaveNoMarks)
{
    start();
    KroObject* old = push(newArray(1));
    gc->CollectAllGarbage();
    // A plain write with no barrier: the old Array is black and the new one white, which is just
    // what the checks must report.
    old->slots()[0] = kroslot::object(newArray(1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gc->SanityCheck());
    EXPECT_FALSE(gc->SanityMarkObj(old));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("black to white ref"));

    // The failed checks stopped halfway, so their marks have to go before the next ones run.
    gc->ClearMarks();
    gc->GCWrite(old, old->slots()[0]);
    EXPECT_TRUE(gc->SanityCheck() && gc->SanityCheck2() && gc->SanityMarkObj(old));
    // Clearing starts at `old` but has to reach what it refers to, so the flags are read on the
    // inner Array.
    gc->SanityClearObj(old);
    EXPECT_EQ(old->slots()[0].asObject()->obj_flags, 0);
}

TEST_F(Collector, InfoCountsEachSizeClass)
{
    start();
    push(newArray(2000));
    newArray(2000);
    // Frees the unrooted Array of 2000, which is then missing from the row of class 11. The Array
    // of 4000 comes later and is still counted, though nothing roots it. 2000 is rounded up to
    // 2048 slots, and two of those take 32768 bytes, as does one of 4096.
    gc->Collect(1000000);
    newArray(4000);
    PostCapture posted;
    gc->DumpInfo();
    // The other object of size class 11 is the system clock's queue.
    EXPECT_THAT(posted.take(), HasSubstr("11  bwf t sz:      0      2      0        2      32768\n"
                                         "12  bwf t sz:      0      1      0        1      32768\n"));
}

TEST_F(Collector, StressExposesAMissingRootOrBarrierAtOnce)
{
    start(true);
    KroObject* old = push(newArray(1));
    gc->CollectAllGarbage();
    const KroObject* unrooted = newArray(3);
    // Under stress, the first allocation that allows a slice already reclaims the unrooted Array,
    // whose size then reads 0.
    newArray(9, true);
    EXPECT_EQ(unrooted->size, 0);

    old->slots()[0] = kroslot::object(newArray(1));
    // A death test runs in a child process, so this world outlives the abort.
    EXPECT_DEATH(for (int i = 0; i < 10; ++i) newArray(9, true), "black to white ref");
}

} // namespace

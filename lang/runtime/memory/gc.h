// The collector: incremental, non-moving, tri-colour. It works in short slices inside allocations, in
// proportion to what is allocated. Each size class keeps its objects on one ring, ordered black, white,
// free; so allocating moves one pointer, and so does freeing all the garbage of a cycle (a flip).
//
// After a flip it pauses until the heap has grown by a quarter of what the last whole marking found live,
// counting headers. (Minor flips keep their black objects, so their survivors include garbage.) Every
// fourth regular flip is major, and a flip is regular once the heap has grown by four times what lives since
// the last regular one; the minor flips in between free young garbage while its memory is still in the cache.
// So a whole marking, which costs about what is live, comes once for a multiple of that allocated, and the
// work per allocated byte stays bounded however large the heap; without the pause a big heap would be
// scanned again and again by a program that allocates fast.
//
// What its users owe it, always under the language lock:
// - After storing an object into another, call `GCWrite`. The active stack needs no barrier, nor does
//   an object since whose allocation nothing has been allowed to collect.
// - An allocation with `collect` frees whatever cannot be reached from the process, the stack up to
//   `g->sp`, the frames from `g->frame`, `g->result` or a `Rooted` handle.
// - Permanent objects are never scanned, so they must not refer to collected ones.
#pragma once

#include "foundation/memory/advancing_alloc_pool.h"
#include "lang/runtime/classes/intrinsic_classes.h"
#include "lang/runtime/vm_globals.h"

// Releases the native resource of an unreachable object. It runs inside an allocation and must not
// allocate objects, store objects or enter the language.
using FinalizerFunction = int (*)(VMGlobals* g, KroObject* object);

// Makes the process, its main thread and the compile context, without collecting. The interpreter
// supplies it.
KroProcess* newKroProcess(VMGlobals* g, KroClass* processClass);

// Prints the text to standard error and to the post window, then throws it as a std::runtime_error.
[[noreturn]] void fatalerror(const char* text);

// The stress mode, for tests: collectors made while this is set collect at every allocation that
// allows it, poison what they free, and abort when a check at a flip fails. It starts out set when
// the environment has QZ_GC_STRESS=1.
extern bool gCollectorStress;

// The ring of one size class: `mBlack`, the black objects, `mWhite`, the white objects, and from
// `mFree` on the free ones.
struct GCSet {
    KroObjectHdr mBlack;
    KroObjectHdr mWhite;
    KroObjectHdr* mFree; // `mBlack` when there is none

    void Init(int sizeClass);
    void MinorFlip() { mFree = mWhite.next; }
    void MajorFlip();
};

struct GCCounters {
    int64_t mFlips = 0;
    int64_t mCollects = 0;
    int64_t mAllocTotal = 0; // in slots
    int64_t mNumAllocs = 0;
    int64_t mScans = 0;
    int64_t mStackScans = 0;
    int64_t mNumPartialScans = 0;
    int64_t mSlotsScanned = 0;
};

class KroGC {
public:
    static constexpr int finalizerSet = maxSizeClass + 1;
    static constexpr int numSets = finalizerSet + 1;
    static constexpr int64_t headerSlots = sizeof(KroObjectHdr) / sizeof(kroslot);

    // Installs itself as `g->gc`, makes `g->process`, and takes over the main thread's empty stack.
    KroGC(VMGlobals* g, AllocPool* pool, KroClass* processClass, size_t poolSize);
    KroGC(const KroGC&) = delete;
    KroGC& operator=(const KroGC&) = delete;

    // Allocation. The object has size 0 and unwritten elements. Failure throws "Out of memory!\n".
    KroObject* New(size_t numBytes, int objFlags, int format, bool collect);
    static KroObject* NewPermanent(size_t numBytes, int objFlags, int format);
    KroFrame* NewFrame(size_t numBytes, int objFlags, int format, bool collect);
    KroFinalizer* NewFinalizer(FinalizerFunction function, KroObject* object, bool collect);
    // Gives back at once an object that nothing refers to: the frame of a finished call.
    void Free(KroObject* object);
    // The quick way to the same end. A small white frame waits, header and all, for the next call with as
    // many variables; unless one comes, it is ordinary garbage at the next flip.
    void RetireFrame(KroFrame* frame, int numVars);
    // Null when none waits.
    KroFrame* ReuseFrame(int numVars);

    // The write barrier, after `value` was stored into `object`.
    void GCWrite(const KroObject* object, kroslot value)
    {
        // Numbers are the common case in loops, and testing the value first spares two loads.
        if (value.isObject() && IsBlack(object) && IsWhite(value.asObject())) [[unlikely]]
            greyStored(const_cast<KroObject*>(object), value.asObject());
    }
    // The same for a destination known to be black.
    void GCWriteBlack(kroslot value)
    {
        if (value.isObject() && IsWhite(value.asObject()))
            ToGrey(value.asObject());
    }
    // The barrier for many slots at once: the whole object is scanned again.
    void GCWriteAll(KroObject* object)
    {
        if (IsBlack(object))
            ToGrey(object);
    }
    // A store into one of `object`'s slots, with its barrier.
    void Store(KroObject* object, kroslot& slot, kroslot value)
    {
        slot = value;
        GCWrite(object, value);
    }
    // Call before moving slots about inside one object, which may be half scanned.
    void CompletePartialScan(KroObject* object);

    bool IsBlack(const KroObjectHdr* object) const { return object->gc_color == mBlackColor; }
    bool IsGrey(const KroObjectHdr* object) const { return object->gc_color == mGreyColor; }
    bool IsWhite(const KroObjectHdr* object) const { return object->gc_color == mWhiteColor; }
    bool IsPartialScanObject(const KroObject* object) const { return object == mPartialScanObj; }

    // Colour moves, for collected objects. `ToGrey` pays for the scan that it causes; `ToGrey2` doesn't.
    void ToGrey(KroObject* object);
    void ToGrey2(KroObject* object);
    void ToBlack(KroObject* object);
    void ToWhite(KroObject* object);
    void BecomePermanent(KroObject* object);
    void BecomeImmutable(KroObject* object) { object->obj_flags |= objImmutable; }

    // The active stack, which no object may refer to. `SetStack` makes the old one an ordinary object
    // again: give it its true size first, then store it (with the barrier) or drop it.
    KroObject* Stack() const { return mStack; }
    void SetStack(KroObject* stack);
    int StackDepth() const { return static_cast<int>(mVMGlobals->sp + 1 - mStack->slots()); }

    // One slice of work, which may end with a flip.
    void Collect();
    void Collect(int64_t minToScan);
    // The slice that earlier allocations have earned and were not allowed to run, or the end of a pause.
    void CollectIfDue()
    {
        if (mNumToScan > mSliceDue) [[unlikely]]
            collectDue();
    }
    // Finishes the cycle under way and gives big free objects back to the pool.
    void FullCollection();
    // Runs as many cycles as it takes to free everything that is unreachable now.
    void CollectAllGarbage();
    // Runs every Finalizer that has not run, before the heap is thrown away.
    void FinalizeAll();

    const GCCounters& Counters() const { return mCounters; }
    int64_t Budget() const { return mNumToScan; }
    // Whether the collector waits for the heap to grow before its next cycle.
    bool IsPaused() const { return mPaused; }
    // The least growth, in slots, that a pause waits for; tests lower it to make small heaps collect often.
    void SetLeastPause(int64_t slots) { mLeastPause = slots; }
    // What the last marking from a major flip found live, headers included, in slots.
    int64_t LiveSlots() const { return mLiveSlots; }

    // Checks, which explain a failure on standard error.
    bool SanityCheck();
    bool SanityCheck2();
    bool LinkSanity() const;
    bool ListSanity();
    bool BlackToWhiteCheck(const KroObject* object) const;
    // Checks and marks all that can be reached from the object; the next two take the marks off.
    bool SanityMarkObj(KroObject* object) const;
    bool SanityClearObj(KroObject* object) const;
    void ClearMarks();

    // Dumps, to the post window.
    void DumpInfo();
    void DumpGrey();
    void DumpSet(int set);

private:
    enum class Request : uint8_t { Object, Frame, Finalizer };

    KroObject* allocate(Request request, size_t numBytes, int objFlags, int format, bool collect);
    KroObjectHdr* growSet(GCSet& set, Request request, size_t numBytes, bool collect);
    KroObjectHdr* newBlock(int sizeClass);
    [[noreturn]] static void refuse(Request request, size_t numBytes);
    void moveToFree(KroObject* object);
    void SweepBigObjects();
    static int setIndexOf(const KroObjectHdr* object);

    void greyStored(KroObject* object, KroObject* value);
    void detach(KroObject* object);
    void collectDue();
    void scheduleSlices(int stackDepth);
    bool isRegularFlip();
    void pause(int64_t live);
    bool pauseIsOver();
    void endPause();
    bool markWithinBudget();
    void spend(int64_t cost);
    void ScanOneObj();
    std::span<const kroslot> unscannedSlots() const;
    void DoPartialScan();
    void reach(KroObject* object);
    void ScanSlots(std::span<const kroslot> slots);
    void ScanStack();
    void ScanFrames();
    void Flip();
    void majorFlip();
    void ScanFinalizers();
    void Finalize(KroFinalizer* finalizer);

    void poison(KroObject* object) const;
    void poisonGarbage();
    void checkOrAbort();
    void addCheckDebt(const KroObject* checked);

    bool liveListsAreSane();
    bool markersAreSane(int set) const;
    bool freePointerIsSane(int set) const;
    bool memberIsSane(const KroObject* object, int set, const char* list) const;
    bool blackListIsSane(int set);
    bool whiteListIsSane(int set);
    bool freeListIsSane(int set);
    bool greyListIsSane();

    // What every allocation and barrier reads comes first.
    uint8_t mBlackColor = 8;
    uint8_t mGreyColor = 12;
    uint8_t mWhiteColor = 4;
    uint8_t mFreeColor = 0;
    const bool mStress = gCollectorStress;
    bool mCanSweep = false;
    bool mRunning = false;
    int64_t mNumToScan = 0; // the budget, in slots
    int64_t mSliceDue = 0;  // the budget above which an allocation collects
    GCCounters mCounters;

    // Pacing. While paused, `mSliceDue` is raised by the growth still to come.
    bool mPaused = false;
    bool mWholeCycle = false;               // the cycle began at a major flip
    int64_t mBlackSlots = 0;                // headers included
    int64_t mLiveSlots = 0;                 // as the last whole cycle found
    bool mCollectionAsked = false;          // by `Collect(minToScan)`, since the last flip
    int64_t mGrowth = 0;                    // since the flip: what the budget was charged, and headers
    int64_t mGrowthSinceRegular = 0;        // up to the last flip
    int64_t mPauseEnd = 0;                  // in `mGrowth`
    int64_t mMarkingSliceDue = 0;           // `mSliceDue` once the pause ends
    int64_t mLeastPause = int64_t{1} << 18; // 2 MB, which spares a small heap a cycle every few allocations

    VMGlobals* mVMGlobals;
    KroObject* mStack = nullptr;
    KroProcess* mProcess = nullptr;
    KroObject* mPartialScanObj = nullptr;
    int mPartialScanSlot = 0;
    int mNumGrey = 0;
    int mMinorFlipsLeft = 0;    // before the next major one
    int64_t mCheckDebt = 0;     // of the stress mode, in slots
    kroslot mRetiredFrames[16]; // by their number of variables, linked through `caller`
    KroObjectHdr mGrey;
    GCSet mSets[numSets];

    AllocPool* mPool;            // big objects, which go back to it
    AdvancingAllocPool mNewPool; // small objects, which are only ever reused
};

inline KroObject* KroGC::allocate(Request request, size_t numBytes, int objFlags, int format, bool collect)
{
    const int sizeClass = sizeClassOf(numBytes);
    const int64_t cost = int64_t{1} << sizeClass;
    mCounters.mNumAllocs += 1;
    mCounters.mAllocTotal += cost;
    // A frame that may not collect is given back by its return, and so makes no work.
    if (collect || request != Request::Frame) {
        mNumToScan += cost;
        mGrowth += cost + headerSlots;
    }
    if (collect)
        CollectIfDue();

    GCSet& set = mSets[request == Request::Finalizer ? finalizerSet : sizeClass];
    KroObjectHdr* object = set.mFree;
    if (object != &set.mBlack) [[likely]]
        set.mFree = object->next;
    else
        object = growSet(set, request, numBytes, collect);

    object->size = 0;
    object->obj_format = static_cast<uint8_t>(format);
    object->obj_sizeclass = static_cast<uint8_t>(sizeClass);
    object->obj_flags = static_cast<uint8_t>(objFlags);
    object->gc_color = mWhiteColor;
    object->spare = 0;
    unpoisonMemory(object + 1, sizeof(kroslot) << sizeClass);
    return static_cast<KroObject*>(object);
}

inline KroObject* KroGC::New(size_t numBytes, int objFlags, int format, bool collect)
{
    if (objFlags & objPermanent) [[unlikely]]
        return NewPermanent(numBytes, objFlags, format);
    if (numBytes > maxObjectBytes) [[unlikely]]
        refuse(Request::Object, numBytes);
    KroObject* object = allocate(Request::Object, numBytes, objFlags, format, collect);
    object->classptr = class_object;
    return object;
}

inline KroFrame* KroGC::NewFrame(size_t numBytes, int objFlags, int format, bool collect)
{
    if (numBytes > maxObjectBytes) [[unlikely]]
        refuse(Request::Frame, numBytes);
    KroObject* frame = allocate(Request::Frame, numBytes, objFlags, format, collect);
    frame->classptr = class_frame;
    return static_cast<KroFrame*>(frame);
}

inline void KroGC::Free(KroObject* object)
{
    // Calls nest, so a frame is nearly always the last white object of its ring and need not move.
    GCSet& set = mSets[object->obj_sizeclass];
    if (object->next != set.mFree || mStress) [[unlikely]]
        return moveToFree(object);
    set.mFree = object;
    object->size = 0;
    object->gc_color = mFreeColor;
}

inline void KroGC::RetireFrame(KroFrame* frame, int numVars)
{
    if (numVars >= std::ssize(mRetiredFrames) || !IsWhite(frame) || mStress) [[unlikely]]
        return Free(frame);
    frame->caller = mRetiredFrames[numVars];
    mRetiredFrames[numVars] = kroslot::object(frame);
}

inline KroFrame* KroGC::ReuseFrame(int numVars)
{
    if (numVars >= std::ssize(mRetiredFrames) || mRetiredFrames[numVars] == o_nil) [[unlikely]]
        return nullptr;
    auto* frame = mRetiredFrames[numVars].asObject<KroFrame>();
    mRetiredFrames[numVars] = frame->caller;
    frame->obj_flags = 0;
    return frame;
}

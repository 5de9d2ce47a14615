// The collector's cycle: colours, scanning, flips and finalization.
#include "lang/runtime/memory/gc_lists.h"
#include "lang/runtime/memory/rooted.h"
#include "lang/runtime/objects/elements.h"

namespace {

constexpr int minorFlipsPerMajor = 3;
constexpr uint8_t colorStep = 4;

// Budgets and costs, in slots.
constexpr int64_t sliceThreshold = 255;
constexpr int64_t stressSlice = 256;
constexpr int64_t fullCollectionBudget = 100'000'000;
constexpr int64_t unlimitedBudget = int64_t{1} << 60;
constexpr int wholeScanSlack = 32; // an object may exceed the budget by this and still be scanned whole
constexpr int partialScanEndCost = 4;
// In a partial scan, a slot that holds an object costs a read of that object's header, most often a miss
// of the cache, where a slot of a number or nil costs next to nothing. Without this, a slice through a big
// Array of objects took twenty times as long as one through other slots, and the slices of one such Array,
// coming one after another, held a task up for over 10 ms. An object scanned whole is small enough.
constexpr int64_t objectSlotCost = 8;

constexpr int shallowStackDepth = 1024;
constexpr int stackSlotsPerBudgetSlot = 4;

constexpr int finalizedSlots = 2;

// A cycle starts once the heap has grown by this share of what the last whole marking found live, and not
// before it has grown by the least pause. A short pause lets a minor cycle free young garbage, such as the
// copies of a String rebuilt again and again, while its memory is still in the cache.
constexpr int64_t pausePercent = 25;
// A flip counts toward the next major one once the heap has grown by this share of what lives since the
// last flip that counted, so a whole marking, which costs about what lives, comes once for sixteen times as
// much allocated. The flips in between are extra minor ones.
constexpr int64_t regularFlipPercent = 400;

int64_t scanCost(const KroObject* object)
{
    return int64_t{1} << object->obj_sizeclass;
}

int64_t heldSlots(const KroObjectHdr* object)
{
    return KroGC::headerSlots + (int64_t{1} << object->obj_sizeclass);
}

} // namespace

void GCSet::Init(int sizeClass)
{
    initMarker(&mBlack, sizeClass);
    initMarker(&mWhite, sizeClass);
    insertAfter(&mBlack, &mWhite);
    mFree = &mBlack;
}

void GCSet::MajorFlip()
{
    MinorFlip();
    // The black objects come to lie behind the white marker.
    unlinkNode(&mWhite);
    insertAfter(&mBlack, &mWhite);
}

// Takes an object off its list and out of the marking.
void KroGC::detach(KroObject* object)
{
    if (IsGrey(object))
        --mNumGrey;
    else if (IsBlack(object))
        mBlackSlots -= heldSlots(object);
    if (object == mPartialScanObj)
        mPartialScanObj = nullptr;
    unlinkNode(object);
}

void KroGC::ToGrey2(KroObject* object)
{
    if (IsGrey(object) || object->isPermanent())
        return;
    if (IsBlack(object))
        mBlackSlots -= heldSlots(object);
    unlinkNode(object);
    insertAfter(&mGrey, object);
    object->gc_color = mGreyColor;
    ++mNumGrey;
}

void KroGC::ToGrey(KroObject* object)
{
    ToGrey2(object);
    mNumToScan += scanCost(object);
}

// The object that was stored into is scanned again rather than the value greyed now, unless it is the
// bigger of the two: a value that is soon replaced, as in a loop that builds a String, then stays garbage
// instead of surviving the flip, and a store into a big Array costs no more than its value.
void KroGC::greyStored(KroObject* object, KroObject* value)
{
    ToGrey(object->obj_sizeclass <= value->obj_sizeclass ? object : value);
}

void KroGC::ToBlack(KroObject* object)
{
    detach(object);
    insertAfter(&mSets[setIndexOf(object)].mBlack, object);
    object->gc_color = mBlackColor;
    mBlackSlots += heldSlots(object);
}

void KroGC::ToWhite(KroObject* object)
{
    detach(object);
    insertAfter(&mSets[setIndexOf(object)].mWhite, object);
    object->gc_color = mWhiteColor;
}

void KroGC::BecomePermanent(KroObject* object)
{
    BecomeImmutable(object);
    if (object->isPermanent())
        return;
    detach(object);
    joinNodes(object, object);
    object->gc_color = permanentColor;
}

void KroGC::SetStack(KroObject* stack)
{
    // Routines switch often and their stacks are nearly empty: those stay black rather than change lists.
    if (mStack && mStack->size <= wholeScanSlack) {
        for (kroslot value : mStack->elements())
            GCWriteBlack(value);
    } else if (mStack) {
        ToWhite(mStack);
    }
    mStack = stack;
    if (!IsBlack(stack) || IsPartialScanObject(stack))
        ToBlack(stack);
}

void KroGC::collectDue()
{
    if (mPaused && !pauseIsOver())
        return;
    if (mStress)
        Collect(stressSlice);
    else
        Collect();
}

void KroGC::Collect(int64_t minToScan)
{
    if (mPaused)
        endPause();
    mCollectionAsked = true;
    mNumToScan = std::max(mNumToScan, minToScan);
    mCheckDebt = std::max<int64_t>(mCheckDebt - minToScan, 0);
    Collect();
}

void KroGC::FullCollection()
{
    Collect(fullCollectionBudget);
    SweepBigObjects();
}

void KroGC::CollectAllGarbage()
{
    // A major flip makes every survivor white, and the next flip frees those that stayed so.
    mMinorFlipsLeft = 0;
    Collect(unlimitedBudget);
    Collect(unlimitedBudget);
    SweepBigObjects();
}

void KroGC::Collect()
{
    if (mPaused)
        endPause();
    ++mCounters.mCollects;
    if (mNumToScan <= 0)
        return;
    mNumToScan += mNumToScan / 8; // so that marking outruns allocation

    if (!markWithinBudget())
        return;
    // These roots change without a barrier, so the flip must follow before the program goes on.
    ScanStack();
    ScanFrames();
    ScanSlots({&mVMGlobals->result, 1});
    if (markWithinBudget())
        Flip();
}

// True when nothing is left to mark.
bool KroGC::markWithinBudget()
{
    while (mNumGrey > 0 || mPartialScanObj) {
        if (mNumToScan <= 0)
            return false;
        if (mPartialScanObj)
            DoPartialScan();
        else
            ScanOneObj();
    }
    return true;
}

void KroGC::spend(int64_t cost)
{
    mNumToScan = std::max<int64_t>(mNumToScan - cost, 0);
}

void KroGC::ScanOneObj()
{
    if (mGrey.next == &mGrey)
        fatalerror("grey count error\n");
    auto* object = static_cast<KroObject*>(mGrey.next);
    ++mCounters.mScans;
    ToBlack(object);

    const std::span<const kroslot> slots = scannedSlots(object);
    if (std::ssize(slots) > mNumToScan + wholeScanSlack) {
        mPartialScanObj = object;
        mPartialScanSlot = 0;
        DoPartialScan();
    } else {
        ScanSlots(slots);
        spend(scanCost(object));
    }
}

// The object may have grown or shrunk since its last piece was scanned.
std::span<const kroslot> KroGC::unscannedSlots() const
{
    const std::span<const kroslot> slots = scannedSlots(mPartialScanObj);
    return slots.subspan(std::min<size_t>(mPartialScanSlot, slots.size()));
}

void KroGC::DoPartialScan()
{
    ++mCounters.mNumPartialScans;
    const std::span<const kroslot> remaining = unscannedSlots();
    const uint8_t white = mWhiteColor;
    int64_t count = 0;
    for (; count < std::ssize(remaining) && mNumToScan > 0; ++count) {
        const kroslot slot = remaining[count];
        if (!slot.isObject()) {
            --mNumToScan;
        } else {
            mNumToScan -= objectSlotCost;
            if (slot.asObject()->gc_color == white)
                reach(slot.asObject());
        }
    }
    mCounters.mSlotsScanned += count;
    mPartialScanSlot += static_cast<int>(count);
    spend(0); // the last object slot may have taken the budget below nothing
    if (count == std::ssize(remaining)) {
        mPartialScanObj = nullptr;
        spend(partialScanEndCost);
    }
}

void KroGC::CompletePartialScan(KroObject* object)
{
    if (object == mPartialScanObj)
        ScanSlots(unscannedSlots());
}

// An object that holds no slots, such as a String, has nothing to scan and goes straight to black.
void KroGC::reach(KroObject* object)
{
    if (object->hasSlots()) {
        ToGrey2(object);
    } else {
        ToBlack(object);
        spend(scanCost(object));
    }
}

void KroGC::ScanSlots(std::span<const kroslot> slots)
{
    const uint8_t white = mWhiteColor;
    for (kroslot slot : slots)
        if (slot.isObject() && slot.asObject()->gc_color == white)
            reach(slot.asObject());
    mCounters.mSlotsScanned += std::ssize(slots);
}

void KroGC::ScanStack()
{
    ++mCounters.mStackScans;
    mStack->size = StackDepth();
    ScanSlots(mStack->elements());
    scheduleSlices(mStack->size);
}

// Any slice may scan the whole stack. Slices are spaced out while it is very deep, or a deep recursion
// would take quadratic time.
void KroGC::scheduleSlices(int stackDepth)
{
    const int excess = std::max(stackDepth - shallowStackDepth, 0);
    mSliceDue = (mStress ? 0 : sliceThreshold) + excess / stackSlotsPerBudgetSlot;
}

// Past a frame that is not white, the callers are reached by scanning it.
void KroGC::ScanFrames()
{
    for (KroFrame* frame = mVMGlobals->frame; frame && IsWhite(frame); frame = frame->callerFrame())
        ToGrey2(frame);
}

void KroGC::Flip()
{
    // A cycle that began at a major flip found all that lives; a later one adds to it.
    if (mWholeCycle)
        mLiveSlots = mBlackSlots;
    mWholeCycle = false;
    const bool regular = isRegularFlip();
    if (mStress && regular)
        checkOrAbort();
    ScanFinalizers();
    if (mStress)
        poisonGarbage();

    if (regular && mMinorFlipsLeft-- == 0) {
        majorFlip();
    } else {
        for (GCSet& set : mSets)
            set.MinorFlip();
    }

    nilSlots(mRetiredFrames, std::size(mRetiredFrames));
    ToGrey2(mProcess);
    ++mCounters.mFlips;
    mNumToScan = 0;
    mCanSweep = true;
    if (mStress && regular)
        checkOrAbort();
    if (!mStress)
        pause(mLiveSlots);
}

// Under stress, a heap too large to check at every flip gets extra minor flips in between; otherwise a flip
// after a short pause is an extra one, unless a collection was asked for.
bool KroGC::isRegularFlip()
{
    mGrowthSinceRegular += mGrowth;
    const bool regular =
        mStress || mCollectionAsked
        || mGrowthSinceRegular >= std::max(mLiveSlots * regularFlipPercent / 100, mLeastPause);
    mCollectionAsked = false;
    if (regular)
        mGrowthSinceRegular = 0;
    return regular && mCheckDebt == 0;
}

void KroGC::pause(int64_t live)
{
    mPaused = true;
    mGrowth = 0;
    mPauseEnd = std::max(live * pausePercent / 100, mLeastPause);
    mMarkingSliceDue = mSliceDue;
    pauseIsOver();
}

// The heap grows by at most 1 + `headerSlots` times what the budget grows by, so the growth is checked
// again once the budget could have covered the rest.
bool KroGC::pauseIsOver()
{
    if (mGrowth >= mPauseEnd) {
        endPause();
        return true;
    }
    mSliceDue = mNumToScan + std::max((mPauseEnd - mGrowth) / (1 + headerSlots), sliceThreshold);
    return false;
}

// The pause earned no work: marking starts with one slice's budget.
void KroGC::endPause()
{
    mPaused = false;
    mSliceDue = mMarkingSliceDue;
    mNumToScan = std::min(mNumToScan, mSliceDue + 1);
}

// Rotating the colours makes every survivor white without touching it.
void KroGC::majorFlip()
{
    for (GCSet& set : mSets)
        set.MajorFlip();
    for (uint8_t* color : {&mBlackColor, &mGreyColor, &mWhiteColor, &mFreeColor})
        *color += colorStep;
    mBlackSlots = 0;
    mWholeCycle = true;
    mMinorFlipsLeft = minorFlipsPerMajor;
    ToBlack(mStack);
    Rooted::greyAll(*this);
}

void KroGC::ScanFinalizers()
{
    for (KroObject* finalizer : whiteObjects(mSets[finalizerSet]))
        Finalize(static_cast<KroFinalizer*>(finalizer));
}

void KroGC::FinalizeAll()
{
    GCSet& set = mSets[finalizerSet];
    for (const ObjectRange& list : {blackObjects(set), whiteObjects(set), objectsAfter(mGrey)})
        for (KroObject* object : list)
            if (setIndexOf(object) == finalizerSet)
                Finalize(static_cast<KroFinalizer*>(object));
}

void KroGC::Finalize(KroFinalizer* finalizer)
{
    const auto function = reinterpret_cast<FinalizerFunction>(finalizer->cFunction.asRawPointer());
    KroObject* object = finalizer->object.objectOrNull();
    if (!function || !object)
        return;
    finalizer->cFunction = o_nil;
    function(mVMGlobals, object);
    if (object->hasSlots())
        nilSlots(object->slots(), std::min(object->size, finalizedSlots));
}

// Where the collector's memory comes from, and how it goes back.
#include "lang/runtime/memory/gc_lists.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"

#include <stdexcept>
#include <utility>

namespace {

// Collected objects get memory through growSet when their set has no free one: newBlock asks a
// pool, a full collection is tried if that fails and the caller allows it, and refuse ends the
// request. Permanent objects come from kro_pool_runtime and join no list. On the way back,
// moveToFree puts an object in its set's free stretch for reuse, and SweepBigObjects returns the
// free objects of the big size classes to mPool.
constexpr int firstBigSizeClass = 8;
constexpr size_t newPoolBigRequest = 9000;

// Room for the object plus two to the power sizeClass slots: class 3 gives 8 slots, class 8 gives
// 256.
size_t blockSize(int sizeClass)
{
    return sizeof(KroObject) + (sizeof(kroslot) << sizeClass);
}

} // namespace

void fatalerror(const char* text)
{
    std::fputs(text, stderr);
    postfl("%s", text);
    throw std::runtime_error(text);
}

KroGC::KroGC(VMGlobals* g, AllocPool* pool, KroClass* processClass, size_t poolSize)
    : mVMGlobals(g), mPool(pool)
{
    initMarker(&mGrey, 0);
    for (int i = 0; i < numSets; ++i)
        mSets[i].Init(i);
    mNewPool.Init(pool, poolSize, poolSize, newPoolBigRequest);
    scheduleSlices(0);

    g->gc = this;
    g->process = nullptr;
    g->result = o_nil;
    try {
        mProcess = newKroProcess(g, processClass);
    } catch (...) {
        // The constructor is failing, so this collector will not exist and g must not keep a
        // pointer to it.
        g->gc = nullptr;
        throw;
    }

    auto* mainThread = mProcess->mainThread.asObject<KroThread>();
    SetStack(mainThread->stack.asObject());
    mainThread->stack = o_nil;
    ToGrey2(mProcess);
    g->sp = mStack->slots() - 1;
    g->process = mProcess;
    // Until this is set, SanityCheck answers true without looking, so the lists and the stack are
    // put in place first.
    mRunning = true;
    SanityCheck();
}

KroObject* KroGC::NewPermanent(size_t numBytes, int objFlags, int format)
{
    if (numBytes > maxObjectBytes)
        refuse(Request::Object, numBytes);
    const int sizeClass = sizeClassOf(numBytes);
    auto* object = static_cast<KroObjectHdr*>(allocateOrThrow(*kro_pool_runtime, blockSize(sizeClass)));
    *object = {.classptr = class_object,
               .obj_format = static_cast<uint8_t>(format),
               .obj_sizeclass = static_cast<uint8_t>(sizeClass),
               .obj_flags = static_cast<uint8_t>(objFlags),
               .gc_color = permanentColor};
    return static_cast<KroObject*>(object);
}

KroFinalizer* KroGC::NewFinalizer(FinalizerFunction function, KroObject* object, bool collect)
{
    constexpr int numSlots = slotCountOf<KroFinalizer>;
    auto* finalizer = static_cast<KroFinalizer*>(
        allocate(Request::Finalizer, numSlots * sizeof(kroslot), 0, obj_slot, collect));
    finalizer->classptr = class_finalizer;
    finalizer->spare = finalizerMark;
    finalizer->size = numSlots;
    finalizer->cFunction = kroslot::rawPointer(reinterpret_cast<void*>(function));
    finalizer->object = kroslot::object(object);
    return finalizer;
}

// Adds a white object to a set that has no free one.
KroObjectHdr* KroGC::growSet(GCSet& set, Request request, size_t numBytes, bool collect)
{
    const int sizeClass = sizeClassOf(numBytes);
    KroObjectHdr* object = newBlock(sizeClass);
    if (!object && collect) {
        // What a runaway program left behind must not make the next one fail.
        CollectAllGarbage();
        // The collection may have given this set free objects. Moving mFree one object on is
        // enough to take the first: it then lies before mFree, in the white stretch.
        if (set.mFree != &set.mBlack)
            return std::exchange(set.mFree, set.mFree->next);
        object = newBlock(sizeClass);
    }
    if (!object)
        refuse(request, numBytes);

    insertAfter(&set.mWhite, object);
    if (mStress) {
        object->obj_sizeclass = static_cast<uint8_t>(sizeClass);
        poison(static_cast<KroObject*>(object));
    }
    return object;
}

// Null when the pool is exhausted.
KroObjectHdr* KroGC::newBlock(int sizeClass)
{
    try {
        if (sizeClass < firstBigSizeClass)
            return static_cast<KroObjectHdr*>(mNewPool.Alloc(blockSize(sizeClass)));
        // Gives garbage of the big classes back to mPool first, so that this request can use it.
        SweepBigObjects();
        return static_cast<KroObjectHdr*>(mPool->Alloc(blockSize(sizeClass)));
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

void KroGC::refuse(Request request, size_t numBytes)
{
    const auto size = static_cast<long long>(numBytes);
    switch (request) {
    case Request::Object:
        post("alloc failed. size = %lld\n", size);
        break;
    case Request::Frame:
        post("Frame alloc failed. size = %lld\n", size);
        break;
    case Request::Finalizer:
        post("Finalizer alloc failed.\n");
        break;
    }
    throwOutOfMemory();
}

void KroGC::moveToFree(KroObject* object)
{
    detach(object);
    GCSet& set = mSets[setIndexOf(object)];
    // Placed just before the old mFree, the object becomes the new head of the free stretch. If
    // nothing was free, mFree is the black marker, and the object lands between the last white
    // object and that marker.
    insertAfter(set.mFree->prev, object);
    set.mFree = object;
    object->size = 0;
    object->gc_color = mFreeColor;
    if (mStress)
        poison(object);
}

void KroGC::SweepBigObjects()
{
    if (!mCanSweep)
        return;
    for (int sizeClass = firstBigSizeClass; sizeClass <= maxSizeClass; ++sizeClass) {
        GCSet& set = mSets[sizeClass];
        const ObjectRange garbage = freeObjects(set);
        // Cuts the whole free stretch out of the ring. The last object cut still points to the
        // black marker, where the range ends; with nothing free, the join changes nothing.
        joinNodes(set.mFree->prev, &set.mBlack);
        set.mFree = &set.mBlack;
        for (KroObject* object : garbage)
            mPool->Free(object);
    }
    mCanSweep = false;
}

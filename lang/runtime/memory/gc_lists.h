// The collector's circular lists; for its own files only.
#pragma once

#include "lang/runtime/memory/gc.h"

inline void unlinkNode(KroObjectHdr* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

inline void joinNodes(KroObjectHdr* first, KroObjectHdr* second)
{
    first->next = second;
    second->prev = first;
}

inline void insertAfter(KroObjectHdr* place, KroObjectHdr* node)
{
    joinNodes(node, place->next);
    joinNodes(place, node);
}

// A marker that is a list by itself.
inline void initMarker(KroObjectHdr* marker, int set)
{
    *marker = {
        .prev = marker, .next = marker, .obj_sizeclass = static_cast<uint8_t>(set), .gc_color = markerColor};
}

// A stretch of a list, for range-based loops. The current object may be released.
class ObjectRange {
public:
    struct Iterator {
        KroObjectHdr* node;
        KroObjectHdr* following = node->next;

        KroObject* operator*() const { return static_cast<KroObject*>(node); }
        void operator++() { *this = {following}; }
        bool operator==(const Iterator& other) const { return node == other.node; }
    };

    ObjectRange(KroObjectHdr* first, KroObjectHdr* end) : mFirst(first), mEnd(end) {}

    Iterator begin() const { return {mFirst}; }
    Iterator end() const { return {mEnd}; }

    int64_t count() const
    {
        int64_t total = 0;
        for (const KroObjectHdr* node = mFirst; node != mEnd; node = node->next)
            ++total;
        return total;
    }

private:
    KroObjectHdr* mFirst;
    KroObjectHdr* mEnd;
};

inline ObjectRange blackObjects(GCSet& set)
{
    return {set.mBlack.next, &set.mWhite};
}

inline ObjectRange whiteObjects(GCSet& set)
{
    return {set.mWhite.next, set.mFree};
}

inline ObjectRange freeObjects(GCSet& set)
{
    return {set.mFree, &set.mBlack};
}

inline ObjectRange objectsAfter(KroObjectHdr& marker)
{
    return {marker.next, &marker};
}

// The slots that the collector follows.
inline std::span<const kroslot> scannedSlots(const KroObject* object)
{
    return object->hasSlots() ? object->elements() : std::span<const kroslot>();
}

// In `spare`, this tells a Finalizer that `NewFinalizer` made from a copy or a plain instance.
inline constexpr int32_t finalizerMark = 1;

inline int KroGC::setIndexOf(const KroObjectHdr* object)
{
    const bool isFinalizer = object->classptr == class_finalizer && object->spare == finalizerMark;
    return isFinalizer ? finalizerSet : object->obj_sizeclass;
}

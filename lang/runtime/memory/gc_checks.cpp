// The collector's consistency checks. They explain on standard error, which still works when the
// program is about to crash.
#include "lang/runtime/interpreter/backtrace.h"
#include "lang/runtime/memory/gc_lists.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"

#include <vector>

namespace {

// Walks the collector's lists and answers whether they are consistent, usually printing what is
// wrong. SanityCheck goes from structure to content: LinkSanity proves that the sets' rings close,
// then ListSanity checks markers, free pointers, colours and references. SanityMarkObj and
// SanityClearObj follow references from one object instead, and form a pair through the objVisited
// flag that the first sets and the second removes.
constexpr uintptr_t lowestSaneAddress = 100;
constexpr char notGreyFormat[] = "qz Object on grey list not grey  %d %d   %d\n";

// Answers false, as the check that complains will.
[[gnu::format(printf, 1, 2)]] bool complain(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    return false;
}

const void* at(const void* address)
{
    return address;
}

bool dumpCulprit(const KroObjectHdr* culprit, VMGlobals* traced = nullptr)
{
    setPostFile(stderr);
    if (traced)
        DumpBackTrace(traced);
    dumpBadObject(static_cast<const KroObject*>(culprit));
    return false;
}

void printRing(const GCSet& set)
{
    const KroObjectHdr* node = &set.mWhite;
    int number = 0;
    do {
        // mFree is tested first, so in a set without free objects the black marker is labelled
        // FREE, not BLACK.
        const char* label = node == set.mFree     ? " FREE"
                            : node == &set.mWhite ? " WHITE"
                            : node == &set.mBlack ? " BLACK"
                                                  : "";
        complain("%4d %p %3d %d%s\n", number++, at(node), node->gc_color, node->obj_sizeclass, label);
        node = node->next;
    } while (node != &set.mWhite);
}

// Visits, once each, the collected objects that can be reached from the first through objects for
// which `enter` answers true.
template <class Enter>
void walkFrom(KroObject* first, Enter enter)
{
    // An explicit stack keeps deep structures from exhausting the native one. An object referred
    // to twice is pushed twice, so `enter` must refuse it the second time, or a cycle would never
    // end.
    std::vector<KroObject*> pending{first};
    while (!pending.empty()) {
        KroObject* object = pending.back();
        pending.pop_back();
        if (object->isPermanent() || !enter(object))
            continue;
        for (kroslot slot : scannedSlots(object))
            if (KroObject* referred = slot.objectOrNull())
                pending.push_back(referred);
    }
}

} // namespace

bool KroGC::SanityCheck()
{
    return !mRunning || (LinkSanity() && ListSanity());
}

// Checks the grey list alone: the colour of its members, and that their number equals mNumGrey. A
// wrong count answers false without a message.
bool KroGC::SanityCheck2()
{
    int count = 0;
    for (const KroObject* object : objectsAfter(mGrey)) {
        ++count;
        if (!IsGrey(object)) {
            postfl(notGreyFormat, object->gc_color, mGreyColor, count);
            return false;
        }
    }
    return count == mNumGrey;
}

bool KroGC::LinkSanity() const
{
    for (int i = 0; i < numSets; ++i) {
        const KroObjectHdr* node = &mSets[i].mBlack;
        do {
            // When each neighbour points back, no node has two predecessors, so the walk must come
            // round to the black marker and cannot circle elsewhere.
            if (node->next->prev != node)
                return complain("set %d black obj->next->prev != obj\n", i);
            if (node->prev->next != node)
                return complain("set %d black obj->prev->next != obj\n", i);
            node = node->next;
        } while (node != &mSets[i].mBlack);
    }
    return true;
}

bool KroGC::ListSanity()
{
    bool sane = liveListsAreSane();
    for (int i = 0; sane && i < numSets; ++i)
        sane = freeListIsSane(i);
    return sane;
}

bool KroGC::liveListsAreSane()
{
    if (StackDepth() < 0)
        return complain("stack underflow %d\n", StackDepth());
    // The order within a set matters: the free pointer search stops at a marker's colour, and the
    // black and white walks end at the white marker and at mFree, so these must be right first.
    for (int i = 0; i < numSets; ++i)
        if (!markersAreSane(i) || !freePointerIsSane(i) || !blackListIsSane(i) || !whiteListIsSane(i))
            return false;
    return greyListIsSane();
}

bool KroGC::markersAreSane(int i) const
{
    for (const KroObjectHdr* marker : {&mSets[i].mBlack, &mSets[i].mWhite}) {
        if (marker->gc_color != markerColor) {
            complain("set %d %s marker color wrong %d %p\n", i,
                     marker == &mSets[i].mBlack ? "black" : "white", marker->gc_color, at(marker));
            return dumpCulprit(marker, mVMGlobals);
        }
    }
    return true;
}

bool KroGC::freePointerIsSane(int i) const
{
    const GCSet& set = mSets[i];
    const KroObjectHdr* node = set.mWhite.next;
    // With nothing free, mFree is the black marker itself, and stopping there is a success.
    // Stopping at a marker that is not mFree means that mFree lies outside this stretch.
    while (node != set.mFree && node->gc_color != markerColor)
        node = node->next;
    if (node == set.mFree)
        return true;

    complain("set %d free pointer not between white and black\n", i);
    complain("set->mFree %p\n", at(set.mFree));
    complain("set->mWhite %p\n", at(&set.mWhite));
    complain("set->mBlack %p\n", at(&set.mBlack));
    dumpCulprit(set.mFree, mVMGlobals);
    complain("black %d white %d grey %d\n", mBlackColor, mWhiteColor, mGreyColor);
    printRing(set);
    return false;
}

// A broken back link is reported, and the check goes on.
bool KroGC::memberIsSane(const KroObject* object, int i, const char* list) const
{
    if (setIndexOf(object) != i) {
        complain("set %d %s obj gcset wrong %d %p\n", i, list, object->obj_sizeclass, at(object));
        return dumpCulprit(object, mVMGlobals);
    }
    if (object->next->prev != object) {
        complain("set %d %s obj->next->prev != obj\n", i, list);
        dumpCulprit(object, mVMGlobals);
    }
    return true;
}

bool KroGC::blackListIsSane(int i)
{
    for (const KroObject* object : blackObjects(mSets[i])) {
        if (!IsBlack(object)) {
            complain("set %d black list obj color wrong %d (%d, %d, %d) %p\n", i, object->gc_color,
                     mBlackColor, mGreyColor, mWhiteColor, at(object));
            return dumpCulprit(object, mVMGlobals);
        }
        if (!memberIsSane(object, i, "black") || !BlackToWhiteCheck(object))
            return false;
        addCheckDebt(object);
    }
    return true;
}

bool KroGC::whiteListIsSane(int i)
{
    for (const KroObject* object : whiteObjects(mSets[i])) {
        if (!IsWhite(object)) {
            complain("set %d white list obj color wrong %d (%d, %d, %d) %p\n", i, object->gc_color,
                     mBlackColor, mGreyColor, mWhiteColor, at(object));
            complain("hmmm free %p  black %p\n", at(mSets[i].mFree), at(&mSets[i].mBlack));
            return dumpCulprit(object, mVMGlobals);
        }
        if (!memberIsSane(object, i, "white"))
            return false;
        addCheckDebt(object);
    }
    return true;
}

bool KroGC::freeListIsSane(int i)
{
    for (KroObject* object : freeObjects(mSets[i])) {
        // The colour is set, not checked: its place in the free stretch is what makes an object
        // free. BlackToWhiteCheck recognises references to freed objects by this colour.
        object->gc_color = mFreeColor;
        if (!memberIsSane(object, i, "free"))
            return false;
    }
    return true;
}

bool KroGC::greyListIsSane()
{
    int count = 0;
    for (const KroObject* object : objectsAfter(mGrey)) {
        ++count;
        if (!IsGrey(object)) {
            complain(notGreyFormat, object->gc_color, mGreyColor, count);
            return complain("%p <- %p -> %p grey %p process %p\n", at(mGrey.prev), at(&mGrey), at(mGrey.next),
                            at(object), at(mProcess));
        }
    }
    if (count == mNumGrey)
        return true;
    complain("grey count off %d %d\n", count, mNumGrey);
    // DumpInfo writes with post, which has to be sent to standard error first.
    setPostFile(stderr);
    DumpInfo();
    return complain(".");
}

bool KroGC::BlackToWhiteCheck(const KroObject* object) const
{
    // The stack's size is only true at the moment of its scan.
    if (object == mStack)
        return true;
    // A black object whose scan is complete is not expected to be scanned again, so it must not
    // refer to a white one. mPartialScanObj is exempt, because its unscanned part may still do so.
    const bool isScanned = IsBlack(object) && object != mPartialScanObj;
    for (kroslot slot : scannedSlots(object)) {
        const KroObject* referred = slot.objectOrNull();
        if (!referred)
            continue;
        // Comes before the colour is read through the pointer, which could crash on such an
        // address. An address of 64 is reported whatever the object's colour; null was skipped
        // above.
        if (reinterpret_cast<uintptr_t>(referred) < lowestSaneAddress)
            return complain("weird obj ptr\n");
        // What a missing barrier left white may already have been freed.
        if (isScanned && (IsWhite(referred) || referred->gc_color == mFreeColor)) {
            complain("black to white ref %p %p\n", at(object), at(referred));
            dumpCulprit(object);
            dumpCulprit(referred);
            return complain("\n");
        }
    }
    return true;
}

bool KroGC::SanityMarkObj(KroObject* first) const
{
    bool sane = true;
    walkFrom(first, [&](KroObject* object) {
        // After a failure `sane` is false and the remaining objects are refused, so the walk only
        // empties its stack.
        if (!sane || (object->obj_flags & objVisited))
            return false;
        // Tested before the slots are read: a size of 9 in an object with room for 8 would lead
        // the scan past its end.
        if (object->size > object->capacity())
            return sane = complain("obj indexed size larger than max: %d > %d\n", object->size,
                                   object->capacity());
        object->obj_flags |= objVisited;
        return sane = BlackToWhiteCheck(object);
    });
    return sane;
}

// Needs the same first object as SanityMarkObj. Only marked objects are entered, and the mark goes
// before their slots are followed, so cycles end. A mark left behind would make the next
// SanityMarkObj skip that object.
bool KroGC::SanityClearObj(KroObject* first) const
{
    walkFrom(first, [](KroObject* object) {
        const bool wasMarked = object->obj_flags & objVisited;
        object->obj_flags &= ~objVisited;
        return wasMarked;
    });
    return true;
}

void KroGC::ClearMarks()
{
    // Starting after the black marker, the range goes round the whole ring: black, white and free
    // objects, and the white marker, of which only the flags are touched. Grey objects are on
    // their own list, so they need the second loop.
    for (GCSet& set : mSets)
        for (KroObject* object : objectsAfter(set.mBlack))
            object->obj_flags &= ~objVisited;
    for (KroObject* object : objectsAfter(mGrey))
        object->obj_flags &= ~objVisited;
}

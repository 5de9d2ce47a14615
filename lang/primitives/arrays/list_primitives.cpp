// PriorityQueue, whose first variable is nil or the Array that holds its heap, and the table that joins
// it with the primitives of the other collections.
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/primitives/groups.h"
#include "lang/runtime/clocks/heap.h"
#include "lang/runtime/core_primitives/identity_dictionary.h"

namespace {

// The capacity is counted in slots, not in items: an item takes slotsPerHeapEntry of them.
// PriorityQueueAdd doubles it from there, to 32 and then 64.
constexpr int initialHeapCapacity = 16;

// Null until the first item is added.
KroObject* heapOf(const KroObject* queue)
{
    return queue->slots()[0].objectOrNull();
}

// Null unless the first variable yields no object or holds an Array. The functions below depend on
// this, because they use the result of heapOf as an Array without a further check.
KroObject* asQueue(Argument value)
{
    KroObject* queue = value.asInstance(1);
    return queue && (!heapOf(queue) || Argument(queue->slots()[0]).asArray()) ? queue : nullptr;
}

// Takes a null queue, so that a primitive can pass on the result of asQueue untested. Both objects
// are checked because an add may write to either: to the variable of the queue and to the elements
// of the heap.
int checkWritable(const KroObject* queue)
{
    if (!queue)
        return primWrongType;
    const KroObject* heap = heapOf(queue);
    return queue->isImmutable() || (heap && heap->isImmutable()) ? primImmutable : primOk;
}

void PriorityQueueAdd(VMGlobals* g, KroObject* queue, kroslot item, double time)
{
    KroObject* heap = heapOf(queue);
    // The room is tested for a whole entry, since the time and the item go in together.
    if (!heap || heap->capacity() < heap->size + slotsPerHeapEntry) {
        heap = heap ? copyWithCapacity(g, heap, 2 * heap->capacity())
                    : newKroArray(g->gc, initialHeapCapacity, 0, true);
        // The enlarged heap is a new object. Unless the queue is pointed at it first, the item
        // would go into an array that the queue does not hold.
        g->gc->Store(queue, queue->slots()[0], kroslot::object(heap));
    }
    addheap(g, heap, time, item);
}

kroslot PriorityQueuePop(VMGlobals* g, KroObject* queue)
{
    double time;
    kroslot item;
    // `item` is read only after getheap has reported success, as it has no value before that. The
    // time of the removed entry is dropped.
    return heapOf(queue) && getheap(g, heapOf(queue), &time, &item) ? item : o_nil;
}

bool PriorityQueueEmpty(const KroObject* queue)
{
    // A queue that never had a heap and one whose heap has been used up or cleared look the same
    // to callers.
    return !heapOf(queue) || heapOf(queue)->size == 0;
}

// The earliest time, not its item.
kroslot PriorityQueueTop(const KroObject* queue)
{
    // The empty check has to come first: a cleared heap still has its old slots, and a new queue
    // has no heap at all.
    return PriorityQueueEmpty(queue) ? o_nil : heapOf(queue)->slots()[0];
}

void PriorityQueueClear(const KroObject* queue)
{
    // Only the size is reset, so the array and its capacity serve the next additions.
    if (KroObject* heap = heapOf(queue))
        heap->size = 0;
}

void PriorityQueuePostpone(VMGlobals* g, const KroObject* queue, double offset)
{
    if (KroObject* heap = heapOf(queue))
        offsetheap(g, heap, offset);
}

// A time that is no number adds nothing, and is no error.
int prPriorityQueueAdd(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* queue = asQueue(call.receiver());
    // This check precedes the look at the time, so an immutable queue is an error even when
    // nothing would be added.
    if (int failure = checkWritable(queue))
        return failure;
    if (const auto time = call.arg(1).asDouble())
        PriorityQueueAdd(g, queue, call.arg(2), *time);
    return primOk;
}

int prPriorityQueuePop(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* queue = asQueue(call.receiver());
    // Removing an entry changes the heap, so an immutable queue is refused even if it is empty.
    // The Top and Empty primitives only read and skip this check.
    if (int failure = checkWritable(queue))
        return failure;
    return call.answer(PriorityQueuePop(g, queue));
}

int prPriorityQueueTop(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* queue = asQueue(call.receiver());
    return queue ? call.answer(PriorityQueueTop(queue)) : primWrongType;
}

int prPriorityQueueEmpty(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* queue = asQueue(call.receiver());
    return queue ? call.answer(PriorityQueueEmpty(queue)) : primWrongType;
}

int prPriorityQueueClear(VMGlobals* g, int numArgsPushed)
{
    const KroObject* queue = asQueue(PrimitiveCall(g, numArgsPushed).receiver());
    if (int failure = checkWritable(queue))
        return failure;
    PriorityQueueClear(queue);
    return primOk;
}

int prPriorityQueuePostpone(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* queue = asQueue(call.receiver());
    const auto offset = call.arg(1).asDouble();
    // Unlike the time of an addition, an offset that is no number is an error, and it is reported
    // before the state of the queue is looked at.
    if (!offset)
        return primWrongType;
    if (int failure = checkWritable(queue))
        return failure;
    PriorityQueuePostpone(g, queue, *offset);
    return primOk;
}

} // namespace

void initListPrimitives()
{
    // The number in each row counts the receiver too: _PriorityQueueAdd has 3, for the queue, the
    // time and the item, which the function reads as receiver, arg(1) and arg(2).
    definePrimitives({
        {"_Array_AtIdentityHash", prArray_AtIdentityHash, 2},
        {"_Array_AtIdentityHashInPairs", prArray_AtIdentityHashInPairs, 2},
        {"_IdentDict_Put", prIdentDict_Put, 3},
        {"_IdentDict_PutGet", prIdentDict_PutGet, 3},
        {"_IdentDict_At", prIdentDict_At, 2},
        {"_IdentDict_RemoveAt", prIdentDict_RemoveAt, 2},
        {"_Symbol_envirGet", prSymbol_envirGet, 1},
        {"_Symbol_envirPut", prSymbol_envirPut, 2},
        {"_ArrayMultiChannelExpand", prArrayMultiChanExpand, 1},
        {"_PriorityQueueAdd", prPriorityQueueAdd, 3},
        {"_PriorityQueuePop", prPriorityQueuePop, 1},
        {"_PriorityQueueTop", prPriorityQueueTop, 1},
        {"_PriorityQueueClear", prPriorityQueueClear, 1},
        {"_PriorityQueueEmpty", prPriorityQueueEmpty, 1},
        {"_PriorityQueuePostpone", prPriorityQueuePostpone, 2},
        {"_Event_Delta", prEvent_Delta, 1},
    });
}

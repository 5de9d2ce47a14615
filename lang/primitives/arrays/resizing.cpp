// Adding and removing elements: in place while the capacity lasts, otherwise in a copy.
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

// Doubling keeps a run of single additions linear.
KroObject* withRoomForOne(VMGlobals* g, KroObject* array)
{
    // A full array of capacity 8 gives a copy of capacity 16. Callers have to go on with the
    // result, which may be another object, and have already refused immutable arrays.
    return array->size < array->capacity() ? array
                                           : copyWithCapacity(g, array, int64_t(array->capacity()) * 2);
}

// An array that may be written up to `size`. An immutable one, such as the code, the literals or a switch
// table of a function, stays as it is: the interpreter reads those without a check.
KroObject* withRoomFor(VMGlobals* g, KroObject* array, int64_t size)
{
    // An immutable array is no error on this path: its caller gets an altered copy. prArrayAdd,
    // prArrayInsert and prArrayPop refuse such an array instead.
    const bool inPlace = size <= array->capacity() && !array->isImmutable() && !isPermanentSlotArray(array);
    return inPlace ? array : copyWithCapacity(g, array, size);
}

// The argument, if its elements can be copied into `array` byte for byte.
const KroObject* asSameClass(Argument value, const KroObject* array)
{
    const KroObject* other = value.asObject();
    // A null `array` gives null as well, so callers that test only the result have checked both
    // the receiver and the argument.
    return array && other && other->classptr == array->classptr ? other : nullptr;
}

// moveElements copies slots without telling the collector, so the whole array is reported
// afterwards. Raw elements refer to no objects and need no such step.
void rescan(VMGlobals* g, KroObject* array)
{
    if (array->hasSlots())
        g->gc->GCWriteAll(array);
}

KroObject* overwritten(VMGlobals* g, KroObject* array, const KroObject* source, int position)
{
    // The array never shrinks: with 5 elements, a source of 2 at position 4 gives 6, and at
    // position 1 it stays 5.
    const int64_t size = std::max<int64_t>(int64_t(position) + source->size, array->size);
    KroObject* result = withRoomFor(g, array, size);
    moveElements(result, position, source, 0, source->size);
    // The size is set only after the copying because the source may be the array itself, whose old
    // size is needed until then.
    result->size = int(size);
    rescan(g, result);
    return result;
}

KroObject* resized(VMGlobals* g, KroObject* array, int64_t size, kroslot filler)
{
    KroObject* result = withRoomFor(g, array, size);
    // Only growth needs the filler. When the array gets shorter, setting the size is enough.
    if (size > result->size)
        fillElements(g, result, result->size, int(size - result->size), filler);
    result->size = int(size);
    return result;
}

// The filler has to suit the format of the array: nil for slots, a character or a symbol for
// arrays of those, and zero for the numeric ones.
kroslot clearedElement(const KroObject* array)
{
    switch (array->obj_format) {
    case obj_slot:
        return o_nil;
    case obj_char:
        return kroslot::character(0);
    case obj_symbol:
        return kroslot::symbol(s_none);
    default:
        return o_zero;
    }
}

// Answers the element at the index, after `closeGap(array, index)` has filled its place.
template <class GapCloser>
int removeElement(PrimitiveCall call, GapCloser closeGap)
{
    KroObject* array;
    int index;
    if (int failure = call.readAll(array, index))
        return failure;
    if (array->isImmutable())
        return primImmutable;
    if (!asAnyArray(call.receiver()))
        return primNotIndexable;
    if (index < 0 || index >= array->size)
        return primIndexOutOfRange;

    // The element is read before closeGap, which writes over its place.
    const kroslot removed = elementAt(array, index);
    closeGap(array, index);
    // The size drops only now, since both gap closers work out their source from the old one.
    array->size -= 1;
    return call.answer(removed);
}

// Whether the receiver can take one more element, `value`.
int checkAddition(const KroObject* array, kroslot value)
{
    if (!array)
        return primWrongType;
    if (array->isImmutable())
        return primImmutable;
    // A raw array takes only values of its own kind, so the caller's write needs no further check
    // of the value.
    return acceptsElement(array, value) ? primOk : primWrongType;
}

} // namespace

int basicRemoveAt(VMGlobals* g, int numArgsPushed)
{
    return removeElement(PrimitiveCall(g, numArgsPushed), [g](KroObject* array, int index) {
        // The collector may have scanned only part of this array. Elements that slide down could
        // slip past the point it has reached and be missed, so that scan is finished first.
        g->gc->CompletePartialScan(array);
        // With 5 elements and index 1, the 5 - 1 - 1 = 3 elements from index 2 move down by one.
        // At the last index nothing moves.
        moveElements(array, index, array, index + 1, array->size - index - 1);
    });
}

int basicTakeAt(VMGlobals* g, int numArgsPushed)
{
    return removeElement(PrimitiveCall(g, numArgsPushed), [g](KroObject* array, int index) {
        // The last element fills the gap, so the cost does not depend on the size, but the order
        // changes: taking index 1 from [a, b, c, d] leaves [a, d, c].
        moveElements(array, index, array, array->size - 1, 1);
        // The moved element may now lie in a part that the collector has already scanned, so it is
        // reported.
        g->gc->GCWrite(array, elementAt(array, index));
    });
}

int prArrayPop(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    if (!array)
        return primWrongType;
    if (array->isImmutable())
        return primImmutable;
    // An empty array answers nil rather than an error, but only after the check for immutability.
    if (array->size == 0)
        return call.answerNil();
    array->size -= 1;
    // The reduced size is now the index of the removed element, whose value is still in place.
    return call.answer(elementAt(array, array->size));
}

int prArrayAdd(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const kroslot value = call.arg(1);
    if (int failure = checkAddition(array, value))
        return failure;

    // From here on `array` may be a copy, in which case the receiver stays unchanged. The answer
    // is therefore the array that holds the new element.
    array = withRoomForOne(g, array);
    if (array->hasSlots()) [[likely]]
        g->gc->Store(array, array->slots()[array->size], value);
    else
        fillElements(g, array, array->size, 1, value);
    array->size += 1;
    return call.answer(array);
}

int prArrayInsert(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const auto index = call.arg(1).asInteger();
    if (!index)
        return primWrongType;
    if (int failure = checkAddition(array, call.arg(2)))
        return failure;

    // An index out of range is moved to the nearest end: with 3 elements, 9 appends and -1 inserts
    // at the front.
    const int position = qz_clip(*index, 0, array->size);
    array = withRoomForOne(g, array);
    // The tail has to move up before the new value is written, or the element at `position` would
    // be lost.
    moveElements(array, position + 1, array, position, array->size - position);
    fillElements(g, array, position, 1, call.arg(2));
    array->size += 1;
    // The scan comes after the size has been raised, so that the array it covers includes the
    // element moved to the end.
    rescan(g, array);
    return call.answer(array);
}

int prArrayAddAll(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const KroObject* source = asSameClass(call.arg(1), array);
    if (!source)
        return primWrongType;
    // Appending is overwriting from the end on, so the size grows by that of the source.
    return call.answer(overwritten(g, array, source, array->size));
}

int prArrayOverwrite(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const KroObject* source = asSameClass(call.arg(1), array);
    const auto position = call.arg(2).asInt();
    if (!source || !position)
        return primWrongType;
    // A position equal to the size is allowed and appends. One beyond it would leave elements
    // between that were never set.
    if (*position < 0 || *position > array->size)
        return primIndexOutOfRange;
    return call.answer(overwritten(g, array, source, *position));
}

int prArrayCat(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* head = asAnyArray(call.receiver());
    const KroObject* tail = asSameClass(call.arg(1), head);
    if (!tail)
        return primWrongType;
    // The result is a new array even when the receiver has room, so the receiver is never changed,
    // unlike in prArrayAddAll.
    KroObject* result = copyWithCapacity(g, head, int64_t(head->size) + tail->size);
    moveElements(result, head->size, tail, 0, tail->size);
    result->size += tail->size;
    return call.answer(result);
}

int prArrayGrow(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = asAnyArray(call.receiver());
    const auto count = call.arg(1).asInteger();
    if (!array || !count)
        return primWrongType;
    const int64_t capacity = int64_t(array->size) + *count;
    // Nothing is done if the capacity suffices, as it does for a negative count. Otherwise a
    // roomier copy is answered, and no elements are added to it.
    return capacity <= array->capacity() ? primOk : call.answer(copyWithCapacity(g, array, capacity));
}

int prArrayGrowClear(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const auto count = call.arg(1).asInteger();
    if (!array || !count)
        return primWrongType;
    if (*count <= 0)
        return primOk;
    return call.answer(resized(g, array, int64_t(array->size) + *count, clearedElement(array)));
}

int prArrayExtend(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const auto size = call.arg(1).asInteger();
    // The filler is checked only if elements will be added; when shortening, any value passes.
    if (!array || !size || (*size > array->size && !acceptsElement(array, call.arg(2))))
        return primWrongType;
    // A negative size counts as 0 and gives an empty array.
    return call.answer(resized(g, array, std::max(*size, 0), call.arg(2)));
}

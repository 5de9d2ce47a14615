// Reading and replacing elements. Nothing here changes an array's size.
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"

namespace {

using IndexMap = int (*)(int64_t index, int size);

// Leaves an index as it is, in range or not.
int plainIndex(int64_t index, int)
{
    // mappedElement and storeMapped hold the index as an int already, so the cast loses nothing.
    return int(index);
}

bool holdsIndex(const KroObject* array, int index)
{
    return index >= 0 && index < array->size;
}

// Only for a receiver that asAnyArray has turned down: it tells an object that is no array from a
// value that is no object at all.
int whyNoArray(Argument receiver)
{
    return receiver.asObject() ? primNotIndexable : primWrongType;
}

// Reading outside the array is no error: with plainIndex, index 5 of an array of 3 gives nil.
// Storing there fails instead, see storeMapped.
template <IndexMap map>
kroslot mappedElement(const KroObject* array, int index)
{
    const int position = map(index, array->size);
    return holdsIndex(array, position) ? elementAt(array, position) : o_nil;
}

template <IndexMap map>
int readElements(PrimitiveCall call, const KroObject* array, const KroObject* indexes)
{
    KroObject* result = newKroArray(call.globals()->gc, indexes->size, 0, true);
    for (int i = 0; i < indexes->size; ++i) {
        int index;
        if (int failure = getIndexedInt(indexes, i, &index))
            return failure;
        // The size grows with each store, so the result never counts a slot that is still
        // unfilled. With plainIndex, the indexes 2, 0, 7 on [10, 20, 30] give [30, 10, nil].
        result->slots()[result->size++] = mappedElement<map>(array, index);
    }
    return call.answer(result);
}

template <IndexMap map>
int readAt(PrimitiveCall call)
{
    const KroObject* array = asAnyArray(call.receiver());
    if (!array)
        return whyNoArray(call.receiver());
    // An empty array has no position for the other maps to land on, so they must not be called
    // with size 0. This comes before the index is looked at: the answer is a single nil even for
    // an array of indexes.
    if (array->size == 0 && map != plainIndex)
        return call.answerNil();
    if (const auto index = call.arg(1).asInt()) [[likely]]
        return call.answer(mappedElement<map>(array, *index));
    if (const KroObject* indexes = call.arg(1).asKindOf(class_arrayed_collection))
        return readElements<map>(call, array, indexes);
    return primIndexNotInteger;
}

template <IndexMap map>
int storeMapped(VMGlobals* g, KroObject* array, int index, kroslot value)
{
    // Mirrors readAt: on an empty array a mapped store does nothing and succeeds, while a plain
    // one goes on and fails as out of range.
    if (array->size == 0 && map != plainIndex)
        return primOk;
    const int position = map(index, array->size);
    return holdsIndex(array, position) ? putIndexedSlot(g, array, value, position) : primIndexOutOfRange;
}

// Stores `valueFor(i)` at the i-th of the indexes. What was stored before a failure stays.
template <IndexMap map, class ValueFunction>
int storeEach(VMGlobals* g, KroObject* array, const KroObject* indexes, ValueFunction valueFor)
{
    for (int i = 0; i < indexes->size; ++i) {
        int index;
        if (int failure = getIndexedInt(indexes, i, &index))
            return failure;
        // The stores run in the order of the indexes, so when an index occurs twice the later
        // value remains.
        if (int failure = storeMapped<map>(g, array, index, valueFor(i)))
            return failure;
    }
    return primOk;
}

template <IndexMap map>
int writeAt(PrimitiveCall call)
{
    KroObject* array = asAnyArray(call.receiver());
    if (!array)
        return whyNoArray(call.receiver());
    const kroslot value = call.arg(2);
    if (const auto index = call.arg(1).asInt()) [[likely]]
        return storeMapped<map>(call.globals(), array, *index, value);
    if (const KroObject* indexes = call.arg(1).asKindOf(class_arrayed_collection))
        return storeEach<map>(call.globals(), array, indexes, [value](int) { return value; });
    return primIndexNotInteger;
}

// For arguments that may be left out: nil passes here and the caller puts in its default, while
// any other value that is no integer is a wrong type.
bool isIntegerOrNil(Argument value)
{
    return value.isNil() || value.asInteger();
}

} // namespace

// Takes any object, not only arrays, and answers 0 for a value that is no object.
int basicSize(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    return call.answer(object ? object->size : 0);
}

int basicMaxSize(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    return call.answer(object ? object->capacity() : 0);
}

// This and the functions down to basicFoldPut differ only in the map and in whether they read or
// store. The map is a template argument, so the tests against plainIndex are settled for each of
// them when it is compiled.
int basicAt(VMGlobals* g, int numArgsPushed)
{
    return readAt<plainIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicClipAt(VMGlobals* g, int numArgsPushed)
{
    return readAt<clipIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicWrapAt(VMGlobals* g, int numArgsPushed)
{
    return readAt<wrapIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicFoldAt(VMGlobals* g, int numArgsPushed)
{
    return readAt<foldIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicPut(VMGlobals* g, int numArgsPushed)
{
    return writeAt<plainIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicClipPut(VMGlobals* g, int numArgsPushed)
{
    return writeAt<clipIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicWrapPut(VMGlobals* g, int numArgsPushed)
{
    return writeAt<wrapIndex>(PrimitiveCall(g, numArgsPushed));
}

int basicFoldPut(VMGlobals* g, int numArgsPushed)
{
    return writeAt<foldIndex>(PrimitiveCall(g, numArgsPushed));
}

// The order of the checks decides which error is reported when several apply: an immutable object
// that is no array, for example, is reported as immutable.
int basicSwap(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = call.receiver().asObject();
    const auto first = call.arg(1).asInteger();
    const auto second = call.arg(2).asInteger();
    if (!array)
        return primWrongType;
    if (!first || !second)
        return primIndexNotInteger;
    if (array->isImmutable())
        return primImmutable;
    if (!asAnyArray(call.receiver()))
        return primNotIndexable;
    if (!holdsIndex(array, *first) || !holdsIndex(array, *second))
        return primIndexOutOfRange;

    withElements(array, [&](auto* elements) { std::swap(elements[*first], elements[*second]); });
    // The swap stores straight into the elements, past the write barrier, so the collector is told
    // of both values afterwards, each read from its new place.
    g->gc->GCWrite(array, elementAt(array, *first));
    g->gc->GCWrite(array, elementAt(array, *second));
    return primOk;
}

int prArrayFill(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    // The value is checked once before the first store, so one that the array cannot hold leaves
    // it unchanged.
    if (!array || !acceptsElement(array, call.arg(1)))
        return primWrongType;
    if (array->isImmutable())
        return primImmutable;
    fillElements(g, array, 0, array->size, call.arg(1));
    return primOk;
}

int prArrayPutSeries(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    if (!array || !isIntegerOrNil(call.arg(1)) || !isIntegerOrNil(call.arg(2))
        || !isIntegerOrNil(call.arg(3)))
        return primWrongType;

    const int64_t first = call.arg(1).asInteger().value_or(0);
    const int64_t last = call.arg(3).asInteger().value_or(array->size - 1);
    const auto second = call.arg(2).asInteger();
    // The step comes from the indexes as given, before they are clipped to the array. Without a
    // second index it is 1 or -1, towards the last. It must not be 0, as the count below divides
    // by it.
    const int64_t step = second ? *second - first : (first < last ? 1 : -1);
    if (step == 0)
        return primFailed;
    if (array->size == 0)
        return primOk;

    const int start = clipIndex(first, array->size);
    // Counts both ends and works downwards too. In an array of 10, first 1, second 3 and last 8
    // give 7 / 2 + 1 = 4 stores, at 1, 3, 5 and 7; first 8, second 5 and last 0 give -8 / -3 + 1 =
    // 3, at 8, 5 and 2.
    const int64_t count = (clipIndex(last, array->size) - start) / step + 1;
    for (int64_t i = 0; i < count; ++i) {
        if (int failure = putIndexedSlot(g, array, call.arg(4), int(start + i * step)))
            return failure;
    }
    return primOk;
}

int prArrayPutEach(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const KroObject* indexes = asArrayOfKind(call.arg(1), class_arrayed_collection);
    const KroObject* values = asArrayOfKind(call.arg(2), class_arrayed_collection);
    if (!array)
        return whyNoArray(call.receiver());
    if (!indexes || !values)
        return primWrongType;
    // Without values the remainder below would divide by zero. When there are no indexes either,
    // nothing is stored and the call succeeds.
    if (indexes->size > 0 && values->size == 0)
        return primFailed;
    // Values are used again from the start when they run out: two values for five indexes are
    // taken in the order 0, 1, 0, 1, 0. Surplus values are ignored.
    return storeEach<plainIndex>(g, array, indexes,
                                 [values](int i) { return elementAt(values, i % values->size); });
}

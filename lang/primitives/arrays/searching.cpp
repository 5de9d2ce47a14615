// Searches by identity and by threshold. An association list is an array of alternating keys and values.
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"

namespace {

constexpr int pairSize = 2;

// The first of every `stride` elements that is identical to `item`.
std::optional<int> findIdentical(const KroObject* array, kroslot item, int stride)
{
    for (int i = 0; i < array->size; i += stride) {
        if (elementAt(array, i) == item)
            return i;
    }
    return std::nullopt;
}

// Calls `use(array, index)` on the value of the key. Answers nil when the key is absent.
template <class Use>
int withAssociatedValue(PrimitiveCall call, Use use)
{
    KroObject* array = asAnyArray(call.receiver());
    if (!array)
        return primWrongType;
    const auto keyIndex = findIdentical(array, call.arg(1), pairSize);
    if (!keyIndex)
        return call.answerNil();
    return *keyIndex + 1 < array->size ? use(array, *keyIndex + 1) : primFailed;
}

} // namespace

int prArrayIndexOf(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = asAnyArray(call.receiver());
    return array ? call.answer(findIdentical(array, call.arg(1), 1)) : primWrongType;
}

int prArrayIndexOfGreaterThan(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = asAnyArray(call.receiver());
    const auto threshold = call.arg(1).asDouble();
    if (!array || !threshold)
        return primWrongType;
    for (int i = 0; i < array->size; ++i) {
        double element;
        if (int failure = getIndexedDouble(array, i, &element))
            return failure;
        if (element > *threshold)
            return call.answer(i);
    }
    return call.answerNil();
}

int prArrayAssocAt(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withAssociatedValue(
        call, [&](KroObject* array, int index) { return call.answer(elementAt(array, index)); });
}

// A raw array ignores a value that it cannot hold. An immutable one, such as a switch table, is refused.
int prArrayAssocPut(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withAssociatedValue(call, [&](KroObject* array, int index) {
        if (array->isImmutable() || isPermanentSlotArray(array))
            return primImmutable;
        if (array->hasSlots())
            g->gc->Store(array, array->slots()[index], call.arg(2));
        else
            putIndexedSlot(g, array, call.arg(2), index);
        return primOk;
    });
}

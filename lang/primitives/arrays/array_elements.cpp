/*
 * Copies, rotates and fills arrays of any element format. The copying functions allocate an array
 * of the same class and format and move raw elements into it, while filling converts one value to
 * the element type and writes it in place. A caller tests a value with `acceptsElement` before
 * `fillElements`, which does not test it again.
 */
#include "lang/primitives/arrays/array_elements.h"

namespace {

template <class Element>
Element toElement(kroslot value)
{
    if constexpr (std::same_as<Element, kroslot>)
        return value;
    else if constexpr (std::same_as<Element, KroSymbol*>)
        return value.asSymbol();
    else if constexpr (std::floating_point<Element>)
        return Element(value.asNumber());
    else
        return Element(value.isFloat() ? toInt32(value.asFloat()) : value.asInt());
}

} // namespace

KroObject* copyWithCapacity(VMGlobals* g, const KroObject* array, int64_t capacity)
{
    KroObject* copy = newArrayLike(g, array, capacity);
    copy->size = int(std::min<int64_t>(array->size, capacity));
    moveElements(copy, 0, array, 0, copy->size);
    return copy;
}

KroObject* rotated(VMGlobals* g, const KroObject* array, int places)
{
    const int size = array->size;
    // An empty array must not reach `wrapIndex`, which divides by the size. With size 5 and places
    // -1 the shift is 4: element 0 lands at index 4, elements 1 to 4 at 0 to 3.
    const int shift = size > 0 ? wrapIndex(places, size) : 0;
    KroObject* result = newArrayLike(g, array, size);
    moveElements(result, shift, array, 0, size - shift);
    moveElements(result, 0, array, size - shift, shift);
    result->size = size;
    return result;
}

bool acceptsElement(const KroObject* array, kroslot value)
{
    switch (array->obj_format) {
    case obj_slot:
        return true;
    case obj_char:
        return value.isChar();
    case obj_symbol:
        return value.isSymbol();
    default:
        return value.isNumber();
    }
}

void fillElements(VMGlobals* g, KroObject* array, int first, int count, kroslot value)
{
    withElements(array, [=]<class Element>(Element* elements) {
        std::fill_n(elements + first, count, toElement<Element>(value));
    });
    // One call covers the whole range, since the same value went into each element.
    g->gc->GCWrite(array, value);
}

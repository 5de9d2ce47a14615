/*
 * Writes, reads and appends elements of objects in their packed or slot format. Writers switch on
 * the format and report a status; the typed readers all go through one template that tests the
 * index, reads the element as a slot and converts it. Appending works within the room an object
 * already has, and only the growing variant replaces the array.
 */
#include "lang/runtime/objects/elements.h"

#include "lang/runtime/objects/creation.h"

namespace {

// Narrow formats keep the low bits.
void storeInteger(KroObject* array, int32_t value, int index)
{
    // The last branch serves both obj_int8 and obj_char. A value of 300 stays 300 in the two wider
    // formats and becomes 44 in one byte.
    if (array->obj_format == obj_int32)
        array->data<int32_t>()[index] = value;
    else if (array->obj_format == obj_int16)
        array->data<int16_t>()[index] = static_cast<int16_t>(value);
    else
        array->data<int8_t>()[index] = static_cast<int8_t>(value);
}

template <class Number>
int getIndexedNumber(const KroObject* object, int index, Number* out)
{
    if (index < 0 || index >= object->size)
        return primIndexOutOfRange;
    kroslot element;
    getIndexedSlot(object, &element, index);
    // The type of `out` picks the slotVal overload; an element that is no number gives
    // primWrongType.
    return slotVal(element, out);
}

// Element must match the array's format, because capacity() counts in that format. An obj_slot
// array of size class 2 has room for 1 << 2 = 4 slots, so a fifth append changes nothing and
// returns false.
template <class Element>
bool append(KroObject* array, Element element)
{
    if (array->size >= array->capacity())
        return false;
    array->data<Element>()[array->size++] = element;
    return true;
}

} // namespace

int putIndexedSlot(VMGlobals* g, KroObject* object, kroslot value, int index)
{
    // The flag is tested before the format, so it protects packed arrays as well as slots. The
    // index is not tested here.
    if (object->isImmutable())
        return primImmutable;
    switch (object->obj_format) {
    case obj_slot:
        g->gc->Store(object, object->slots()[index], value);
        break;
    case obj_double:
        // slotVal writes straight into the element, and a wrong kind leaves the old number in
        // place. Integers are accepted too.
        return slotVal(value, object->data<double>() + index);
    case obj_float:
        return slotVal(value, object->data<float>() + index);
    case obj_int32:
    case obj_int16:
    case obj_int8:
        // A Float is refused here, while putIndexedFloat converts it.
        if (!value.isInt())
            return primWrongType;
        storeInteger(object, value.asInt(), index);
        break;
    case obj_char:
        if (!value.isChar())
            return primWrongType;
        storeInteger(object, value.asChar(), index);
        break;
    case obj_symbol:
        if (!value.isSymbol())
            return primWrongType;
        object->data<KroSymbol*>()[index] = value.asSymbol();
        break;
    }
    return primOk;
}

int putIndexedFloat(KroObject* object, double value, int index)
{
    if (object->isImmutable())
        return primImmutable;
    switch (object->obj_format) {
    case obj_slot:
        // The new value refers to no object, so it is written without the collector's Store.
        object->slots()[index] = kroslot::foreignFloat(value);
        break;
    case obj_double:
        object->data<double>()[index] = value;
        break;
    case obj_float:
        object->data<float>()[index] = static_cast<float>(value);
        break;
    case obj_int32:
    case obj_int16:
    case obj_int8:
        storeInteger(object, toInt32(value), index);
        break;
    }
    return primOk;
}

int getIndexedInt(const KroObject* object, int index, int* out)
{
    return getIndexedNumber(object, index, out);
}

int getIndexedFloat(const KroObject* object, int index, float* out)
{
    return getIndexedNumber(object, index, out);
}

int getIndexedDouble(const KroObject* object, int index, double* out)
{
    return getIndexedNumber(object, index, out);
}

bool objAddIndexedSlot(KroObject* array, kroslot value)
{
    return append(array, value);
}

bool objAddIndexedObject(KroObject* array, const KroObject* object)
{
    return append(array, kroslot::object(object));
}

bool objAddIndexedSymbol(KroObject* symbolArray, KroSymbol* symbol)
{
    return append(symbolArray, symbol);
}

void objAddIndexedSlotGrow(kroslot* array, kroslot value)
{
    if (array->isObject() && append(array->asObject(), value))
        return;
    const std::span<kroslot> old = elementsOrNone(*array);
    // The request doubles the old size, and the minimum of 1 covers nil or an empty array: 0, 1,
    // 2, 4, 8.
    KroObject* grown = newKroArray(nullptr, std::max<int64_t>(2 * std::ssize(old), 1), objConstant, false);
    std::ranges::copy(old, grown->slots());
    // append writes at `size`, so the size must count the copied elements first.
    grown->size = static_cast<int32_t>(old.size());
    append(grown, value);
    // `old` points into the old array, which may therefore be freed only after the copy.
    freeKroSlot(array);
    *array = kroslot::object(grown);
}

// What the array primitives share: telling arrays from other values, mapping indexes, and moving
// elements of any format.
#pragma once

#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/objects/elements.h"

#include <cstring>

// An array of any format, or null. A Frame is indexable too, but only the interpreter may change one.
inline KroObject* asAnyArray(Argument value)
{
    KroObject* array = value.asIndexable();
    return array && array->classptr != class_frame ? array : nullptr;
}

// The same, of that class or a subclass.
inline KroObject* asArrayOfKind(Argument value, const KroClass* cls)
{
    return isKindOfSlot(value, cls) ? asAnyArray(value) : nullptr;
}

// The collector never scans such an array, so no object may be stored in it.
inline bool isPermanentSlotArray(const KroObject* array)
{
    return array->isPermanent() && array->hasSlots();
}

// The three ways to bring any index into an array that is not empty.
inline int clipIndex(int64_t index, int size)
{
    return int(qz_clip(index, 0, size - 1));
}

inline int wrapIndex(int64_t index, int size)
{
    if (index >= 0 && index < size)
        return int(index);
    const int remainder = int(index % size);
    return remainder < 0 ? remainder + size : remainder;
}

inline int foldIndex(int64_t index, int size)
{
    const int period = 2 * (size - 1);
    const int phase = period ? wrapIndex(index, period) : 0;
    return phase < size ? phase : period - phase;
}

inline kroslot elementAt(const KroObject* array, int index)
{
    kroslot element;
    getIndexedSlot(array, &element, index);
    return element;
}

// Calls `visit` with a pointer to the first element, of the type that the format gives it.
template <class Visitor>
void withElements(KroObject* array, Visitor visit)
{
    switch (array->obj_format) {
    case obj_double:
        return visit(array->data<double>());
    case obj_float:
        return visit(array->data<float>());
    case obj_int32:
        return visit(array->data<int32_t>());
    case obj_int16:
        return visit(array->data<int16_t>());
    case obj_int8:
    case obj_char:
        return visit(array->data<int8_t>());
    case obj_symbol:
        return visit(array->data<KroSymbol*>());
    default:
        return visit(array->slots());
    }
}

// Between two arrays of one format, or within one array. There is no write barrier.
inline void moveElements(KroObject* to, size_t toIndex, const KroObject* from, size_t fromIndex, size_t count)
{
    const size_t width = from->elementSize();
    std::memmove(to->data<char>() + toIndex * width, from->data<char>() + fromIndex * width, count * width);
}

// An empty array of the same class and format, neither permanent nor immutable.
inline KroObject* newArrayLike(VMGlobals* g, const KroObject* model, int64_t capacity, bool runGC = true)
{
    return newEmptyArray(g->gc, model->classptr, model->obj_format, capacity, 0, runGC);
}

// A new array like `source`, whose element i is element `sourceIndex(i)` of `source`. A negative size
// counts as 0.
template <class IndexFunction>
KroObject* gather(VMGlobals* g, KroObject* source, int64_t size, IndexFunction sourceIndex, bool runGC = true)
{
    size = std::max<int64_t>(size, 0);
    KroObject* result = newArrayLike(g, source, size, runGC);
    result->size = int(size);
    withElements(source, [&]<class Element>(const Element* from) {
        Element* to = result->data<Element>();
        for (int i = 0; i < size; ++i)
            to[i] = from[sourceIndex(i)];
    });
    return result;
}

// A new array with as many of the elements as `capacity` allows.
KroObject* copyWithCapacity(VMGlobals* g, const KroObject* array, int64_t capacity);

// A new array in which every element has moved that many places toward the end, and round.
KroObject* rotated(VMGlobals* g, const KroObject* array, int places);

// Whether `fillElements` can convert the value. Unlike `putIndexedSlot`, it truncates a Float for an
// array of integers.
bool acceptsElement(const KroObject* array, kroslot value);

// Writes an accepted value into `count` elements, with the write barrier and whatever the flags say.
void fillElements(VMGlobals* g, KroObject* array, int first, int count, kroslot value);

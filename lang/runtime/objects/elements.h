// Reading and writing an object's elements, whatever their format.
#pragma once

#include "lang/runtime/objects/object.h"

#include <algorithm>

struct VMGlobals;

// These three trust the index. Only an array of slots tests its immutable flag.
inline void getIndexedSlot(const KroObject* object, kroslot* out, int index)
{
    switch (object->obj_format) {
    case obj_slot:
        *out = object->slots()[index];
        break;
    case obj_double:
        *out = kroslot::foreignFloat(object->data<double>()[index]);
        break;
    case obj_float:
        *out = kroslot::foreignFloat(object->data<float>()[index]);
        break;
    case obj_int32:
        *out = kroslot::integer(object->data<int32_t>()[index]);
        break;
    case obj_int16:
        *out = kroslot::integer(object->data<int16_t>()[index]);
        break;
    case obj_int8:
        *out = kroslot::integer(object->data<int8_t>()[index]);
        break;
    case obj_char:
        *out = kroslot::character(object->data<int8_t>()[index]);
        break;
    case obj_symbol:
        *out = kroslot::symbol(object->data<KroSymbol*>()[index]);
        break;
    }
}

int putIndexedSlot(VMGlobals* g, KroObject* object, kroslot value, int index);
int putIndexedFloat(KroObject* object, double value, int index);

// These test the index and write `out` only on success.
int getIndexedInt(const KroObject* object, int index, int* out);
int getIndexedFloat(const KroObject* object, int index, float* out);
int getIndexedDouble(const KroObject* object, int index, double* out);

// Appending, false when the array is full. There is no write barrier: these serve permanent objects
// and objects that are still being built.
bool objAddIndexedSlot(KroObject* array, kroslot value);
bool objAddIndexedObject(KroObject* array, const KroObject* object);
bool objAddIndexedSymbol(KroObject* symbolArray, KroSymbol* symbol);

// `*array` is nil or a permanent Array, and is replaced by a larger one when full.
void objAddIndexedSlotGrow(kroslot* array, kroslot value);

inline void fillSlots(kroslot* slots, int count, kroslot value)
{
    std::fill_n(slots, count, value);
}

inline void nilSlots(kroslot* slots, int count)
{
    fillSlots(slots, count, o_nil);
}

inline void zeroSlots(kroslot* slots, int count)
{
    fillSlots(slots, count, o_fzero);
}

// Making and copying objects. With `runGC` an allocation may first collect, and so free every object
// that only native variables refer to. A null collector makes a permanent array or String. A request
// that cannot be met throws "Out of memory!\n".
#pragma once

#include "lang/runtime/classes/class.h"
#include "lang/runtime/memory/gc.h"

// Of class Object and size 0.
inline KroObject* newKroObject(KroGC* gc, size_t numBytes, int objFlags, int format, bool runGC)
{
    return gc->New(numBytes, objFlags, format, runGC);
}

// Of size 0, with room for `capacity` elements.
inline KroObject* newEmptyArray(KroGC* gc, KroClass* cls, int format, int64_t capacity, int objFlags,
                                bool runGC)
{
    const size_t numBytes = static_cast<size_t>(capacity) * gFormatElemSize[format];
    KroObject* array =
        gc ? gc->New(numBytes, objFlags, format, runGC) : KroGC::NewPermanent(numBytes, objFlags, format);
    array->classptr = cls;
    return array;
}

inline KroObject* newKroArray(KroGC* gc, int64_t capacity, int objFlags, bool runGC)
{
    return newEmptyArray(gc, class_array, obj_slot, capacity, objFlags, runGC);
}

KroObject* newKroSymbolArray(KroGC* gc, int64_t capacity, int objFlags, bool runGC);
KroObject* newKroInt8Array(KroGC* gc, int64_t capacity, int objFlags, bool runGC);
KroObject* newKroInt32Array(KroGC* gc, int64_t capacity, int objFlags, bool runGC);
KroObject* newKroDoubleArray(KroGC* gc, int64_t capacity, int objFlags, bool runGC);

KroObject* newKroString(KroGC* gc, std::string_view text, int objFlags, bool runGC);
// Of size `length`; the caller writes the bytes.
KroObject* newKroStringN(KroGC* gc, int64_t length, int objFlags, bool runGC);

// An indexable instance has room for `count` elements, and is empty unless `fill` is set. Any other
// instance gets its class's defaults.
KroObject* instantiateObject(KroGC* gc, KroClass* cls, int64_t count, bool fill, bool runGC);
// Of full size; the caller writes every element before the next collection.
KroObject* instantiateObjectLight(KroGC* gc, KroClass* cls, int64_t count, bool runGC);

// Shallow copies, collected and writable. The range is clipped to the object.
KroObject* copyObject(KroGC* gc, const KroObject* object, bool runGC);
KroObject* copyObjectRange(KroGC* gc, const KroObject* object, int first, int last, bool runGC);

// These give permanent objects back and leave collected ones alone.
void freeKroObject(KroObject* object);
void freeKroSlot(kroslot* slot);

// Has `function` called with `object` once it is unreachable; the Finalizer is kept in the given slot.
void InstallFinalizer(VMGlobals* g, KroObject* object, int slotIndex, FinalizerFunction function);

/*
 * Builds arrays, Strings and class instances on newEmptyArray, which leaves the size at 0, so each
 * maker of a sized object sets the size itself. Copies share one routine that moves raw bytes,
 * whatever the element format. Freeing concerns permanent objects only, and gives the runtime pool
 * just the blocks that came from it.
 */
#include "lang/runtime/objects/creation.h"

#include "lang/runtime/memory/pools.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <cstring>

namespace {

void fillWithBlanks(KroObject* array)
{
    // The size must be set before this, since the fill covers the elements in use and not the
    // capacity.
    switch (array->obj_format) {
    case obj_slot:
        nilSlots(array->slots(), array->size);
        break;
    case obj_char:
        std::ranges::fill(array->elements<char>(), ' ');
        break;
    case obj_symbol:
        std::ranges::fill(array->elements<KroSymbol*>(), s_none);
        break;
    default:
        std::memset(array->data<char>(), 0, static_cast<size_t>(array->size) * array->elementSize());
    }
}

KroObject* copyElements(KroGC* gc, const KroObject* source, int first, int count, bool runGC)
{
    const int flags = source->obj_flags & ~(objConstant | objVisited);
    // With `runGC` set this may collect before the source is read, so the caller must keep the
    // source reachable.
    KroObject* copy = newEmptyArray(gc, source->classptr, source->obj_format, count, flags, runGC);
    const size_t elementSize = source->elementSize();
    if (count > 0)
        std::memcpy(copy->data<char>(), source->data<char>() + first * elementSize, count * elementSize);
    copy->size = count;
    return copy;
}

// A frozen object is permanent too, but its memory is the collector's.
bool belongsToRuntimePool(const KroObject* object)
{
    // BecomePermanent links a frozen object to itself, so a null `next` marks a permanent object
    // that was never on the collector's lists.
    return object->isPermanent() && !object->next;
}

} // namespace

KroObject* newKroSymbolArray(KroGC* gc, int64_t capacity, int objFlags, bool runGC)
{
    return newEmptyArray(gc, class_symbolarray, obj_symbol, capacity, objFlags, runGC);
}

KroObject* newKroInt8Array(KroGC* gc, int64_t capacity, int objFlags, bool runGC)
{
    return newEmptyArray(gc, class_int8array, obj_int8, capacity, objFlags, runGC);
}

KroObject* newKroInt32Array(KroGC* gc, int64_t capacity, int objFlags, bool runGC)
{
    return newEmptyArray(gc, class_int32array, obj_int32, capacity, objFlags, runGC);
}

KroObject* newKroDoubleArray(KroGC* gc, int64_t capacity, int objFlags, bool runGC)
{
    return newEmptyArray(gc, class_doublearray, obj_double, capacity, objFlags, runGC);
}

KroObject* newKroStringN(KroGC* gc, int64_t length, int objFlags, bool runGC)
{
    KroObject* string = newEmptyArray(gc, class_string, obj_char, length, objFlags, runGC);
    string->size = static_cast<int32_t>(length);
    return string;
}

KroObject* newKroString(KroGC* gc, std::string_view text, int objFlags, bool runGC)
{
    KroObject* string = newKroStringN(gc, std::ssize(text), objFlags, runGC);
    text.copy(string->data<char>(), text.size());
    return string;
}

KroObject* instantiateObjectLight(KroGC* gc, KroClass* cls, int64_t count, bool runGC)
{
    // A class that is not indexable ignores `count` and gets as many slots as its prototype has.
    const int64_t size = isIndexable(cls) ? count : std::ssize(elementsOrNone(cls->iprototype));
    KroObject* object =
        newEmptyArray(gc, cls, cls->instanceFormat.asInt(), size, cls->instanceFlags.asInt(), runGC);
    object->size = static_cast<int32_t>(size);
    return object;
}

KroObject* instantiateObject(KroGC* gc, KroClass* cls, int64_t count, bool fill, bool runGC)
{
    KroObject* object = instantiateObjectLight(gc, cls, count, runGC);
    // The full size is already set here, and fillWithBlanks relies on it; without a fill it drops
    // back to 0 while the room stays.
    if (!isIndexable(cls))
        std::ranges::copy(elementsOrNone(cls->iprototype), object->slots());
    else if (fill)
        fillWithBlanks(object);
    else
        object->size = 0;
    return object;
}

KroObject* copyObject(KroGC* gc, const KroObject* object, bool runGC)
{
    return copyElements(gc, object, 0, object->size, runGC);
}

KroObject* copyObjectRange(KroGC* gc, const KroObject* object, int first, int last, bool runGC)
{
    // With size 5, a range of -2 to 9 becomes 0 to 4 and copies 5 elements; 7 to 9 becomes 7 to 4
    // and gives an empty copy.
    first = std::max(first, 0);
    last = std::min(last, object->size - 1);
    return copyElements(gc, object, first, last < first ? 0 : last - first + 1, runGC);
}

void freeKroObject(KroObject* object)
{
    if (belongsToRuntimePool(object))
        kro_pool_runtime->Free(object);
}

void freeKroSlot(kroslot* slot)
{
    // A slot with a number or a collected object is left as it is, not set to nil.
    if (!slot->isObject() || !slot->asObject()->isPermanent())
        return;
    // Other holders may still refer to these common arrays, so only the slot is cleared.
    const bool shared = *slot == o_emptyarray || *slot == o_onenilarray || *slot == o_argnamethis;
    if (!shared)
        freeKroObject(slot->asObject());
    *slot = o_nil;
}

void InstallFinalizer(VMGlobals* g, KroObject* object, int slotIndex, FinalizerFunction function)
{
    // No collection may run here, as `object` may so far be held by native variables alone.
    const KroFinalizer* finalizer = g->gc->NewFinalizer(function, object, false);
    g->gc->Store(object, object->slots()[slotIndex], kroslot::object(finalizer));
}

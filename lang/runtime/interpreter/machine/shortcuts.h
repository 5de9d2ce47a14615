// The most frequent sends skip the lookup and the call of their primitive. Methods change only with a
// compilation, so each class is marked once with the selectors for which its lookup finds the usual
// primitive. A shortcut does only that primitive's common case; when it answers false, the send is made.
#pragma once

#include "lang/runtime/classes/class.h"
#include "lang/runtime/core_primitives/identity_dictionary.h"
#include "lang/runtime/interpreter/machine/dispatch.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/symbols/special_selectors.h"

enum class Shortcut { Value, ArrayAt, ArrayPut, ArraySize, DictionaryAt, DictionaryPut, Identical, Equal };

// Marks the classes, after a compilation.
void findShortcuts();

QZ_INLINE bool hasShortcut(const KroClass* cls, Shortcut shortcut)
{
    return cls->spare & 1 << static_cast<int>(shortcut);
}

QZ_INLINE bool isObjectWithShortcut(kroslot receiver, Shortcut shortcut)
{
    return receiver.isObject() && hasShortcut(receiver.asObject()->classptr, shortcut);
}

QZ_INLINE bool tryFunctionValue(Registers& r, int count)
{
    const kroslot receiver = r.sp[1 - count];
    const auto* function = receiver.asObject<KroClosure>();
    if (!isObjectWithShortcut(receiver, Shortcut::Value) || !isRunnable(function)) [[unlikely]]
        return false;
    stopIfInterrupted();
    enterFunction(r, function, count, count);
    return true;
}

QZ_INLINE bool isIndexOf(const KroObject* array, kroslot index)
{
    return index.isInt() && static_cast<uint32_t>(index.asInt()) < static_cast<uint32_t>(array->size);
}

QZ_INLINE bool tryArrayAt(Registers& r)
{
    const KroObject* array = r.sp[-1].asObject();
    const kroslot index = r.sp[0];
    if (!isObjectWithShortcut(r.sp[-1], Shortcut::ArrayAt) || !isIndexOf(array, index))
        return false;
    --r.sp;
    if (array->obj_format == obj_slot) [[likely]]
        *r.sp = array->slots()[index.asInt()];
    else
        getIndexedSlot(array, r.sp, index.asInt());
    return true;
}

QZ_INLINE bool tryArrayPut(Registers& r)
{
    KroObject* array = r.sp[-2].asObject();
    const kroslot index = r.sp[-1];
    if (!isObjectWithShortcut(r.sp[-2], Shortcut::ArrayPut) || !isIndexOf(array, index)
        || array->isImmutable())
        return false;
    if (array->obj_format == obj_slot) [[likely]]
        r.g->gc->Store(array, array->slots()[index.asInt()], *r.sp);
    else if (putIndexedSlot(r.g, array, *r.sp, index.asInt()) != primOk)
        return false;
    r.sp -= 2;
    return true;
}

QZ_INLINE bool tryArraySize(Registers& r)
{
    if (!isObjectWithShortcut(*r.sp, Shortcut::ArraySize))
        return false;
    *r.sp = kroslot::integer(r.sp->asObject()->size);
    return true;
}

QZ_INLINE bool tryDictionaryAt(Registers& r)
{
    if (!isObjectWithShortcut(r.sp[-1], Shortcut::DictionaryAt))
        return false;
    const kroslot key = r.pop();
    *r.sp = identDictAt(r.sp->asObject(), key);
    return true;
}

QZ_INLINE bool tryDictionaryPut(Registers& r)
{
    if (!isObjectWithShortcut(r.sp[-2], Shortcut::DictionaryPut)
        || !identDictTryPut(r.g, r.sp[-2].asObject(), r.sp[-1], r.sp[0]))
        return false;
    r.sp -= 2;
    return true;
}

// For `===`, and for the `==` of the classes that mean the same by it.
QZ_INLINE bool tryIdentity(Registers& r, Shortcut shortcut)
{
    if (!hasShortcut(classOfSlot(r.sp[-1]), shortcut))
        return false;
    r.sp[-1] = kroslot::boolean(r.sp[-1] == r.sp[0]);
    --r.sp;
    return true;
}

// A store as a statement is followed by the drop of its answer, which is taken at once.
QZ_INLINE bool dropIfDiscarded(Registers& r)
{
    if (r.ip[1] == opDrop) {
        ++r.ip;
        --r.sp;
    }
    return true;
}

// For a special send. Where `count` is a constant, only the shortcuts for that many slots remain.
QZ_INLINE bool tryShortcut(Registers& r, SpecialSelector selector, int count)
{
    if (count == 2 && selector == SpecialSelector::At)
        return tryArrayAt(r) || tryDictionaryAt(r);
    if (count == 3 && selector == SpecialSelector::Put)
        return (tryArrayPut(r) || tryDictionaryPut(r)) && dropIfDiscarded(r);
    if (selector == SpecialSelector::Value)
        return tryFunctionValue(r, count);
    if (count == 1 && selector == SpecialSelector::Size)
        return tryArraySize(r);
    return count == 2 && selector == SpecialSelector::Identical && tryIdentity(r, Shortcut::Identical);
}

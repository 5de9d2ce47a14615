// The most frequent sends skip the lookup and the call of their primitive. Methods change only with a
// compilation, so each class is marked once with the selectors for which its lookup finds the usual
// primitive. A shortcut does only that primitive's common case; when it answers false, the send is made.
#pragma once

#include "lang/runtime/interpreter/machine/registers.h"
#include "lang/runtime/objects/class.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/objects/special_selectors.h"

enum class Shortcut { Value, At, Put, Size, Identical, Equal };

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

QZ_INLINE bool isIndexOf(const KroObject* array, kroslot index)
{
    return index.isInt() && static_cast<uint32_t>(index.asInt()) < static_cast<uint32_t>(array->size);
}

QZ_INLINE bool tryArrayAt(Registers& r)
{
    const KroObject* array = r.sp[-1].asObject();
    const kroslot index = r.sp[0];
    if (!isObjectWithShortcut(r.sp[-1], Shortcut::At) || !isIndexOf(array, index))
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
    if (!isObjectWithShortcut(r.sp[-2], Shortcut::Put) || !isIndexOf(array, index) || array->isImmutable())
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
    if (!isObjectWithShortcut(*r.sp, Shortcut::Size))
        return false;
    *r.sp = kroslot::integer(r.sp->asObject()->size);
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

// For a special send of `count` slots whose selector is still to be fetched.
QZ_INLINE bool tryShortcut(Registers& r, int count)
{
    const auto selector = static_cast<SpecialSelector>(r.ip[1]);
    const bool taken = (count == 2 && selector == SpecialSelector::At && tryArrayAt(r))
                       || (count == 3 && selector == SpecialSelector::Put && tryArrayPut(r))
                       || (count == 1 && selector == SpecialSelector::Size && tryArraySize(r))
                       || (count == 2 && selector == SpecialSelector::Identical && tryIdentity(r, Shortcut::Identical));
    if (taken)
        r.fetch();
    return taken;
}

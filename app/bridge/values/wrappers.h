// A wrapper is the language's handle on a bridged object: an instance of QZNSObject or of any other
// subclass of its abstract superclass.
#pragma once

#include "app/bridge/objects/pool.h"
#include "lang/runtime/interpreter/argument.h"

enum WrapperSlot { pointerSlot = 0, classNameSlot = 1, delegateSlot = 3 };

inline KroSymbol* s_nsObject;

// Null unless the value is a wrapper that has that slot.
inline KroObject* asWrapper(Argument value, WrapperSlot lastSlot = pointerSlot)
{
    const KroClass* cls = s_nsObject->classobj;
    return cls && value.asKindOf(superclassOf(cls)) ? value.asInstance(lastSlot + 1) : nullptr;
}

// Null unless the value is a wrapper of a live object of that kind.
template <class Kind = QObject>
Kind* wrappedObject(Argument value)
{
    const KroObject* wrapper = asWrapper(value);
    return wrapper ? qobject_cast<Kind*>(objectOfPointer(wrapper->slots()[pointerSlot])) : nullptr;
}

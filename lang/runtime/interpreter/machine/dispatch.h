// A send without keywords: the lookup, and what each kind of method does. Quick methods answer on the
// stack, redirects and forwards look up again, and only byte code takes a frame.
#pragma once

#include "lang/runtime/interpreter/calls/keywords.h"
#include "lang/runtime/interpreter/calls/primitive_dispatch.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/machine/frames.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/objects/method_table.h"

// Null for a method of Object.
inline KroClass* superclassOfOwner(const KroMethod* method)
{
    return superclassOf(method->ownerClass.asObject<KroClass>());
}

QZ_INLINE void stopIfInterrupted()
{
    if (!running.load(std::memory_order_relaxed)) [[unlikely]] {
        running = true;
        escapeJump();
    }
}

namespace dispatch {

QZ_INLINE void answer(Registers& r, kroslot* receiver, kroslot value)
{
    *receiver = value;
    r.sp = receiver;
}

// The array of a receiver that is one and has the Integer after it as an index.
QZ_INLINE KroObject* indexedArray(const kroslot* receiver)
{
    KroObject* array = receiver[0].objectOrNull();
    if (!array || !receiver[1].isInt())
        return nullptr;
    return static_cast<uint32_t>(receiver[1].asInt()) < static_cast<uint32_t>(array->size) ? array : nullptr;
}

QZ_INLINE bool tryArrayAt(Registers& r, kroslot* receiver)
{
    const KroObject* array = indexedArray(receiver);
    if (!array || array->obj_format == obj_notindexed)
        return false;
    if (array->obj_format == obj_slot) [[likely]]
        *receiver = array->slots()[receiver[1].asInt()];
    else
        getIndexedSlot(array, receiver, receiver[1].asInt());
    r.sp = receiver;
    return true;
}

QZ_INLINE bool tryArrayPut(Registers& r, kroslot* receiver)
{
    KroObject* array = indexedArray(receiver);
    if (!array || array->obj_format == obj_notindexed || array->isImmutable())
        return false;
    if (array->obj_format == obj_slot) [[likely]]
        r.g->gc->Store(array, array->slots()[receiver[1].asInt()], receiver[2]);
    else if (putIndexedSlot(r.g, array, receiver[2], receiver[1].asInt()) != primOk)
        return false;
    r.sp = receiver;
    return true;
}

QZ_INLINE bool tryArraySize(Registers& r, kroslot* receiver)
{
    const KroObject* array = receiver->objectOrNull();
    if (!array || array->obj_format == obj_notindexed)
        return false;
    answer(r, receiver, kroslot::integer(array->size));
    return true;
}

// Does the common case of a much used primitive; false leaves the call to the primitive itself.
QZ_INLINE bool tryShortcut(Registers& r, const KroMethod* method, kroslot* receiver, int count)
{
    const PrimitiveShortcut shortcut = gPrimitiveTable.table[method->raw.specialIndex].shortcut;
    if (shortcut == PrimitiveShortcut::FunctionValue) {
        const KroClosure* function = runnableFunction(*receiver);
        if (function)
            enterFunction(r, function, count, count);
        return function != nullptr;
    }
    if (shortcut == PrimitiveShortcut::ArrayAt)
        return count == 2 && tryArrayAt(r, receiver);
    if (shortcut == PrimitiveShortcut::ArrayPut)
        return count == 3 && tryArrayPut(r, receiver);
    if (shortcut == PrimitiveShortcut::ArraySize)
        return tryArraySize(r, receiver);
    if (shortcut == PrimitiveShortcut::Identical && count == 2) {
        answer(r, receiver, kroslot::boolean(receiver[0] == receiver[1]));
        return true;
    }
    return false;
}

QZ_INLINE void setVariable(Registers& r, KroObject* holder, int index, kroslot* receiver, int count)
{
    r.g->gc->Store(holder, holder->slots()[index], count > 1 ? receiver[1] : o_nil);
    r.sp = receiver;
}

// Readies the stack for the send that a redirect or forward makes, and answers the class to look in.
QZ_INLINE KroClass* redirect(Registers& r, const KroMethod* method, KroClass* cls, int& count)
{
    stopIfInterrupted(); // it may lead back to itself
    if (count < method->raw.numArgs) {
        r.callOut(pushDefaults, method, count, int{method->raw.numArgs});
        count = method->raw.numArgs;
    }
    if (method->raw.methType == MethodKind::Redirect)
        return cls;
    if (method->raw.methType == MethodKind::RedirectToSuper)
        return superclassOfOwner(method);

    kroslot& receiver = r.sp[1 - count];
    const bool toInstVar = method->raw.methType == MethodKind::ForwardToInstVar;
    receiver = (toInstVar ? receiver.asObject() : r.g->classvars)->slots()[method->raw.specialIndex];
    return classOfSlot(receiver);
}

// False for the kinds that send another message.
QZ_INLINE bool invoke(Registers& r, KroMethod* method, int count)
{
    kroslot* receiver = r.sp + 1 - count;
    const int index = method->raw.specialIndex;
    switch (method->raw.methType) {
    case MethodKind::ByteCode:
        enterMethod(r, method, count, count);
        return true;
    case MethodKind::ReturnSelf:
        r.sp = receiver;
        return true;
    case MethodKind::ReturnLiteral:
        answer(r, receiver, method->selectors);
        return true;
    case MethodKind::ReturnArgument:
        answer(r, receiver,
               index < count ? receiver[index] : method->prototypeFrame.asObject()->slots()[index]);
        return true;
    case MethodKind::GetInstVar:
        answer(r, receiver, receiver->asObject()->slots()[index]);
        return true;
    case MethodKind::SetInstVar:
        if (receiver->asObject()->isImmutable()) [[unlikely]]
            r.callOut(StoreToImmutableB, count);
        else
            setVariable(r, receiver->asObject(), index, receiver, count);
        return true;
    case MethodKind::GetClassVar:
        answer(r, receiver, r.g->classvars->slots()[index]);
        return true;
    case MethodKind::SetClassVar:
        setVariable(r, r.g->classvars, index, receiver, count);
        return true;
    case MethodKind::Redirect:
    case MethodKind::RedirectToSuper:
    case MethodKind::ForwardToInstVar:
    case MethodKind::ForwardToClassVar:
        return false;
    case MethodKind::Primitive:
        if (!tryShortcut(r, method, receiver, count))
            r.callOut(doPrimitive, method, count);
        return true;
    default:
        return true;
    }
}

} // namespace dispatch

// Sends to the top `count` slots, looking the method up in `cls`; a null class understands nothing.
QZ_INLINE void dispatchSend(Registers& r, KroClass* cls, KroSymbol* selector, int count)
{
    while (KroMethod* method = cls ? findMethod(cls, selector) : nullptr) {
        if (dispatch::invoke(r, method, count)) [[likely]]
            return;
        cls = dispatch::redirect(r, method, cls, count);
        selector = method->selectors.asSymbol();
    }
    r.callOut(doesNotUnderstand, selector, count);
}

// A send without keywords: the lookup, and what each kind of method does. Quick methods answer on the
// stack, redirects and forwards look up again, and only byte code takes a frame.
#pragma once

#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/interpreter/calls/keywords.h"
#include "lang/runtime/interpreter/calls/primitive_dispatch.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/machine/frames.h"
#include "lang/runtime/interpreter/machine/run_state.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/math/special_arithmetic.h"

// Null for a method of Object.
inline KroClass* superclassOfOwner(const KroMethod* method)
{
    return superclassOf(method->ownerClass.asObject<KroClass>());
}

namespace dispatch {

QZ_INLINE void answer(Registers& r, kroslot* receiver, kroslot value)
{
    *receiver = value;
    r.sp = receiver;
}

// An operator without a byte code of its own, such as `%`, arrives as a send to the operator's primitive.
QZ_INLINE bool tryOperatorOnNumbers(int primitiveIndex, kroslot* receiver, int count)
{
    const int op = primitiveIndex - gBinaryOperatorBase;
    return op >= 0 && op < numBinaryOps && count == 2 && applyToNumbers(static_cast<BinaryOp>(op), receiver);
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
    if (method->raw.methType == MethodKind::ByteCode) {
        enterMethod(r, method, count, count);
        return true;
    }
    kroslot* receiver = r.sp + 1 - count;
    const int index = method->raw.specialIndex;
    switch (method->raw.methType) {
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
        if (tryOperatorOnNumbers(index, receiver, count))
            r.sp = receiver;
        else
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

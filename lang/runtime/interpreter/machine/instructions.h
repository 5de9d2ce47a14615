// What the instructions do that take more than a line; bytecode_loop.cpp chooses among them.
#pragma once

#include "lang/runtime/core_primitives/identity_table.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/machine/dispatch.h"
#include "lang/runtime/interpreter/machine/shortcuts.h"
#include "lang/runtime/math/number_arithmetic.h"
#include "lang/runtime/math/special_arithmetic.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/special_selectors.h"

namespace instructions {

// The operand that a packed opcode carries.
QZ_INLINE int packedOperand(const Registers& r)
{
    return r.opcode() % opcodeGroupSize;
}

QZ_INLINE int fetchPackedClassVarIndex(Registers& r)
{
    const int high = packedOperand(r);
    return high << 8 | r.fetch();
}

QZ_INLINE kroslot fetchLiteral(Registers& r)
{
    return r.g->block->selectors.asObject()->slots()[r.fetch()];
}

QZ_INLINE kroslot constantAt(const Registers& r, uint32_t index)
{
    return r.g->block->constants.asObject()->slots()[index];
}

QZ_INLINE kroslot instVarAt(const Registers& r, int index)
{
    return r.g->receiver.asObject()->slots()[index];
}

QZ_INLINE KroFrame* frameAtLevel(const Registers& r, int level)
{
    KroFrame* frame = r.frame;
    for (; level > 0; --level)
        frame = frame->context.asObject<KroFrame>();
    return frame;
}

QZ_INLINE void pushTempVar(Registers& r, int level)
{
    KroFrame* frame = frameAtLevel(r, level);
    r.push(frame->vars()[r.fetch()]);
}

QZ_INLINE void storeTempVar(Registers& r, int level, kroslot value)
{
    KroFrame* frame = frameAtLevel(r, level);
    r.g->gc->Store(frame, frame->vars()[r.fetch()], value);
}

QZ_INLINE void storeClassVar(Registers& r, int index, kroslot value)
{
    r.g->gc->Store(r.g->classvars, r.g->classvars->slots()[index], value);
}

// False when the receiver is immutable and has been sent the error instead.
QZ_INLINE bool storeInstVar(Registers& r, int index)
{
    KroObject* receiver = r.g->receiver.asObject();
    if (receiver->isImmutable()) [[unlikely]] {
        r.callOut(StoreToImmutableA);
        return false;
    }
    r.g->gc->Store(receiver, receiver->slots()[index], *r.sp);
    return true;
}

// Pushes the frame's arguments from `first` on, and answers how many it has in all.
QZ_INLINE int pushArguments(Registers& r, int first)
{
    const int numArgs = r.g->block->raw.numArgs;
    for (int i = first; i < numArgs; ++i)
        r.push(r.frame->vars()[i]);
    return numArgs;
}

inline kroslot classNamed(const KroSymbol* name)
{
    if (!name->classobj) [[unlikely]]
        postfl("Execution warning: Class '%s' not found\n", name->name);
    return kroslot::objectOrNil(name->classobj);
}

inline void pushClosure(VMGlobals* g, kroslot def, kroslot context)
{
    auto* function = static_cast<KroClosure*>(g->gc->New(2 * sizeof(kroslot), 0, obj_notindexed, true));
    function->classptr = class_func;
    function->size = slotCountOf<KroClosure>;
    function->def = def;
    function->context = context;
    *++g->sp = kroslot::object(function);
}

// A closed function keeps no frame of its maker alive: it runs in the compile context.
QZ_INLINE void pushLiteral(Registers& r)
{
    const kroslot literal = fetchLiteral(r);
    const auto* def = literal.objectOrNull<KroBlock>();
    if (!def || def->classptr != class_fundef)
        r.push(literal);
    else if (def->context.isNil())
        r.callOut(pushClosure, literal, r.g->process->interpreter.asObject<KroInterpreter>()->context);
    else
        r.callOut(pushClosure, literal, kroslot::object(r.frame));
}

QZ_INLINE void pushPseudoVariable(Registers& r)
{
    switch (r.fetch()) {
    case opgProcess:
        return r.push(kroslot::object(r.g->process));
    case opgMethod:
        return r.push(kroslot::object(r.g->method));
    case opgFunctionDef:
        return r.push(kroslot::object(r.g->block));
    case opgFunction:
        return r.callOut(pushClosure, kroslot::object(r.g->block), r.frame->context);
    case opgThread:
        return r.push(kroslot::object(r.g->thread));
    default:
        return r.push(o_nil);
    }
}

QZ_INLINE void jumpIf(Registers& r, bool condition)
{
    if (condition)
        r.ip += r.fetchUnsigned<2>();
    else
        r.ip += 2;
}

// A conditional jump, which pops its condition; false when that is no Boolean.
QZ_INLINE bool branch(Registers& r, kroslot jumpsOn)
{
    if (!r.sp->isBoolean()) [[unlikely]]
        return false;
    jumpIf(r, r.pop() == jumpsOn);
    return true;
}

// The same, but the jump leaves a value in place of the condition.
QZ_INLINE bool branchLeaving(Registers& r, kroslot jumpsOn, kroslot left)
{
    if (!r.sp->isBoolean()) [[unlikely]]
        return false;
    const bool jumps = r.pop() == jumpsOn;
    if (jumps)
        r.push(left);
    jumpIf(r, jumps);
    return true;
}

// Jumps with `left` in place of the top, or pops the top and goes on.
QZ_INLINE void jumpLeavingIf(Registers& r, bool condition, kroslot left)
{
    if (condition)
        *r.sp = left;
    else
        --r.sp;
    jumpIf(r, condition);
}

// Every free pair of the table holds the distance of the default branch.
QZ_INLINE void jumpThroughTable(Registers& r)
{
    const KroObject* table = r.pop().asObject();
    const int keyIndex = arrayAtIdentityHashInPairs(table, r.pop());
    r.ip += table->slots()[keyIndex + 1].asInt();
}

// False for a control operation that belongs to a loop.
QZ_INLINE bool runBranchingControl(Registers& r, int controlOp)
{
    switch (controlOp) {
    case ctlReplaceNil:
        if (const kroslot substitute = r.pop(); r.sp->isNil())
            *r.sp = substitute;
        return true;
    case ctlJumpKeepingNonNil:
        jumpLeavingIf(r, !r.sp->isNil(), *r.sp);
        return true;
    case ctlJumpIfNotNil:
        jumpIf(r, !r.pop().isNil());
        return true;
    case ctlJumpIfNil:
        jumpIf(r, r.pop().isNil());
        return true;
    case ctlJumpIfNotNilPushNil:
        jumpLeavingIf(r, !r.sp->isNil(), o_nil);
        return true;
    case ctlJumpKeepingNil:
        jumpLeavingIf(r, r.sp->isNil(), o_nil);
        return true;
    case ctlSwitch:
        jumpThroughTable(r);
        return true;
    default:
        return false;
    }
}

// Pushes a test's result, or takes at once the jump that nearly always follows it.
QZ_INLINE void deliverCondition(Registers& r, bool condition)
{
    if (r.ip[1] == opJumpIfFalse) {
        ++r.ip;
        jumpIf(r, !condition);
    } else if (r.ip[1] == opJumpIfFalsePushNil) {
        ++r.ip;
        if (!condition)
            r.push(o_nil);
        jumpIf(r, !condition);
    } else {
        r.push(kroslot::boolean(condition));
    }
}

// False unless both operands are numbers.
template <BinaryOp op>
QZ_INLINE bool tryNumberOperator(Registers& r)
{
    kroslot result;
    if (!numberBinary<op>(r.sp[-1], r.sp[0], result)) [[unlikely]]
        return false;
    r.sp -= 2;
    if constexpr (isComparison(op))
        deliverCondition(r, result.isTrue());
    else
        r.push(result);
    return true;
}

// Applies the operator with 1 as its operand; when that needs a send, pushes the 1 and answers false.
template <BinaryOp op>
QZ_INLINE bool tryWithOne(Registers& r)
{
    if (numberBinary<op>(*r.sp, o_one, *r.sp)) [[likely]]
        return true;
    r.push(o_one);
    return false;
}

QZ_INLINE bool tryNegate(Registers& r)
{
    if (r.sp->isFloat()) {
        *r.sp = kroslot::computedFloat(-r.sp->asFloat());
        return true;
    }
    return numberBinary<BinaryOp::sub>(o_zero, *r.sp, *r.sp);
}

// These two serve every kind of operand, if need be by sending the operator's selector.
QZ_INLINE void applyUnary(Registers& r, int op)
{
    r.g->primitiveIndex = op;
    r.callOut(doSpecialUnaryArithMsg, calledByInterpreter);
}

QZ_INLINE void applyBinary(Registers& r, int op, int count)
{
    r.g->primitiveIndex = op;
    r.callOut(doSpecialBinaryArithMsg, count, false);
}

// The three extended sends.
QZ_INLINE void sendWithKeywords(Registers& r)
{
    const int opcode = r.opcode();
    const int count = r.fetch();
    const int numKeyArgs = r.fetch();
    KroSymbol* selector =
        opcode == opSendSpecialMsgX ? gSpecialSelectors[r.fetch()] : fetchLiteral(r).asSymbol();
    r.callOut(opcode == opSuperMsgX ? sendSuperMessageWithKeys : sendMessageWithKeys, selector, count,
              numKeyArgs);
}

} // namespace instructions

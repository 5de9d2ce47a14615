// Each instruction is a label that ends by jumping straight to the next one's, so that the processor
// predicts every transition on its own. The sends that take no shortcut all meet at one dispatch.
//
// A tail-call marker is followed by a send and then, jumps aside, by a return. The frame that the send
// enters consumes the marker; when it enters none, the return clears it.
#include "lang/runtime/interpreter/machine/bytecode_loop.h"

#include "lang/runtime/interpreter/machine/counted_loops.h"
#include "lang/runtime/interpreter/machine/dispatch.h"
#include "lang/runtime/interpreter/machine/instructions.h"

#include <array>

namespace {

// An instruction's label, which serves every opcode up to the next entry's.
struct Handler {
    int firstOpcode;
    const void* label;
};

using HandlerTable = std::array<const void*, 256>;

// Fills from each entry's opcode to the end of the table, so that each later entry overwrites the
// tail. Entries at 0 and 16 give the first label opcodes 0 to 15 and the second 16 to 255. The
// entries must therefore ascend: one out of order would wipe out the labels of the higher opcodes
// listed before it.
HandlerTable spread(std::initializer_list<Handler> handlers)
{
    HandlerTable table{};
    for (const Handler& handler : handlers)
        std::fill(table.begin() + handler.firstOpcode, table.end(), handler.label);
    return table;
}

constexpr int opcodeOf(UnaryOp op)
{
    return opUnaryArith + static_cast<int>(op);
}

// The operator's number is packed into the opcode, and `binaryOperator` gets it back with
// `packedOperand`.
constexpr int opcodeOf(BinaryOp op)
{
    return opBinaryArith + static_cast<int>(op);
}

// The index in `gSpecialValues` of what opPushMinusOne and the opcodes after it push.
constexpr int specialValueOffset = opPushMinusOne - 3;

} // namespace

// clang-format off
#define NEXT goto* handlers[r.fetch()]

#define OPERATOR_HANDLER(op) {opcodeOf(BinaryOp::op), &&binary_##op}

// Tries the operator on plain numbers in place. Otherwise the operands go to `binaryOperator`,
// which may run other code and so comes back through `resume`.
#define NUMBER_OPERATOR(op)                               \
    binary_##op:                                          \
    if (tryNumberOperator<BinaryOp::op>(r)) [[likely]]    \
        NEXT;                                             \
    goto binaryOperator

// `r.ip` stays on the byte fetched last, so after a failed shortcut `*r.ip` reads the selector's
// byte again; a second fetch would take the next instruction for it. `numSlots` counts the
// receiver.
#define SEND_SPECIAL(numSlots)                                             \
    if (tryShortcut(r, static_cast<SpecialSelector>(r.fetch()), numSlots)) \
        NEXT;                                                              \
    count = numSlots;                                                      \
    selector = gSpecialSelectors[*r.ip];                                   \
    goto send

// An instruction that finishes in place goes straight on with `NEXT`. One that may have entered or
// left a frame, or run other code, goes to `resume`, which holds the only return. An exception
// leaves the loop without passing there.
[[gnu::hot, gnu::flatten]] void Interpret(VMGlobals* g)
{
    using namespace instructions;

    static const HandlerTable table = spread({
        {opPushClassX, &&pushClassX},
        {opPushInstVarX, &&pushInstVarX},
        {opPushTempVarX, &&pushTempVarX},
        {opPushTempZeroVarX, &&pushTempZeroVarX},
        {opPushLiteralX, &&pushLiteralX},
        {opPushClassVarX, &&pushClassVarX},
        {opPushSpecialClass, &&pushSpecialClass},
        {opStoreInstVarX, &&storeInstVarX},
        {opStoreTempVarX, &&storeTempVarX},
        {opStoreClassVarX, &&storeClassVarX},
        {opSendMsgX, &&sendExtended},
        {opUnaryArithX, &&unaryOperatorX},
        {opBinaryArithX, &&binaryOperatorX},
        {opPushPseudoVar, &&pushPseudoVar},
        {opPushInstVar, &&pushInstVar},
        {opJumpIfTrue, &&jumpIfTrue},
        {opPushTempVar + 1, &&pushLevelOneVar},
        {opPushTempVar + 2, &&pushLevelTwoVar},
        {opPushTempVar + 3, &&pushOuterVar},
        {opPushConstant8, &&pushConstant8},
        {opPushConstant16, &&pushConstant16},
        {opPushConstant24, &&pushConstant24},
        {opPushConstant32, &&pushConstant32},
        {opPushInt8, &&pushInt8},
        {opPushInt16, &&pushInt16},
        {opPushInt24, &&pushInt24},
        {opPushInt32, &&pushInt32},
        {opPushTempZeroVar, &&pushLocalVar},
        {opPushConstant, &&pushConstant},
        {opPushClassVar, &&pushClassVar},
        {opPushThis, &&pushThis},
        {opSubtractOne, &&subtractOne},
        {opPushMinusOne, &&pushSpecialNumber},
        {opAddOne, &&addOne},
        {opPushTrue, &&pushTrue},
        {opPushFalse, &&pushFalse},
        {opPushNil, &&pushNil},
        {opPushInfinity, &&pushInfinity},
        {opStoreInstVar, &&popIntoInstVar},
        {opStoreTempVar, &&popIntoLocalVar},
        {opStoreTempVar + 1, &&popIntoOuterVar},
        {opPushInstVarAndSendSpecial, &&sendSpecialToInstVar},
        {opPushAllArgsAndSend, &&sendAllArgs},
        {opPushAllButFirstArgAndSend, &&sendAllButFirstArg},
        {opPushAllArgsAndSendSpecial, &&sendSpecialAllArgs},
        {opPushAllButFirstArgAndSendSpecial, &&sendSpecialAllButFirstArg},
        {opPushAllButTwoArgsAndSend, &&sendAllButTwoArgs},
        {opPushAllButTwoArgsAndSendSpecial, &&sendSpecialAllButTwoArgs},
        {opControl, &&control},
        {opStoreClassVar, &&popIntoClassVar},
        {opSendMsg, &&sendToThis},
        {opSendMsg + 1, &&sendPacked},
        {opTailCallFromFunction, &&markFunctionTail},
        {opSuperMsg + 1, &&sendSuperToThis},
        {opSuperMsg + 2, &&sendSuperPacked},
        {opSendSpecialMsg, &&sendSpecialToThis},
        {opSendSpecialMsg + 1, &&sendSpecialOf1},
        {opSendSpecialMsg + 2, &&sendSpecialOf2},
        {opSendSpecialMsg + 3, &&sendSpecialOf3},
        {opSendSpecialMsg + 4, &&sendSpecialPacked},
        {opcodeOf(UnaryOp::neg), &&negate},
        {opcodeOf(UnaryOp::logicalNot), &&logicalNot},
        {opcodeOf(UnaryOp::isNil), &&isNil},
        {opcodeOf(UnaryOp::notNil), &&notNil},
        {opcodeOf(UnaryOp::bitNot), &&unaryOperator},
        OPERATOR_HANDLER(add),
        OPERATOR_HANDLER(sub),
        OPERATOR_HANDLER(mul),
        OPERATOR_HANDLER(intDiv),
        OPERATOR_HANDLER(divide),
        OPERATOR_HANDLER(mod),
        OPERATOR_HANDLER(equal),
        OPERATOR_HANDLER(notEqual),
        OPERATOR_HANDLER(less),
        OPERATOR_HANDLER(greater),
        OPERATOR_HANDLER(lessOrEqual),
        OPERATOR_HANDLER(greaterOrEqual),
        OPERATOR_HANDLER(min),
        OPERATOR_HANDLER(max),
        OPERATOR_HANDLER(bitAnd),
        OPERATOR_HANDLER(bitOr),
        {opDrop, &&drop},
        {opDup, &&duplicate},
        {opBlockReturn, &&functionReturn},
        {opReturn, &&methodReturn},
        {opReturnSelf, &&returnThis},
        {opReturnTrue, &&returnTrue},
        {opReturnFalse, &&returnFalse},
        {opReturnNil, &&returnNil},
        {opJumpIfFalse, &&jumpIfFalse},
        {opJumpIfFalsePushNil, &&jumpIfFalsePushNil},
        {opJumpIfFalsePushFalse, &&jumpIfFalsePushFalse},
        {opJumpIfTruePushTrue, &&jumpIfTruePushTrue},
        {opJumpFwd, &&jumpForward},
        {opJumpBak, &&jumpBack},
        {opBinaryArithWithAdverb, &&binaryOperatorWithAdverb},
        {opTailCallFromMethod, &&markMethodTail},
    });

    const void* const* const handlers = pinned(table.data());
    Registers r(g);
    // The send being made.
    KroClass* cls = nullptr;
    // What the jumps to `send` and `lookUp` hand over. `count` includes the receiver, so a message
    // without arguments has a count of 1.
    KroSymbol* selector = nullptr;
    int count = 0;
    LoopAction action;

    // Where whatever may have run other code comes back.
resume:
    // The last frame has returned. Saving the registers lets `run` find the answer at `g->sp`.
    if (!r.frame) [[unlikely]]
        return r.save();
    // Sends pass here, so endless recursion can be halted too. Backward jumps and loop passes go
    // on without coming here, which is why they make the same check themselves.
    stopIfInterrupted();
    NEXT;

    // Pushes.
pushThis:           r.push(g->receiver); NEXT;
pushNil:            r.push(o_nil); NEXT;
pushTrue:           r.push(o_true); NEXT;
pushFalse:          r.push(o_false); NEXT;
pushInfinity:       r.push(o_inf); NEXT;
// opPushMinusOne takes index 3 of the table, the opcode after it index 4, and so on.
pushSpecialNumber:  r.push(gSpecialValues[r.opcode() - specialValueOffset]); NEXT;
pushInt8:           r.push(kroslot::integer(r.fetchSigned<1>())); NEXT;
pushInt16:          r.push(kroslot::integer(r.fetchSigned<2>())); NEXT;
pushInt24:          r.push(kroslot::integer(r.fetchSigned<3>())); NEXT;
pushInt32:          r.push(kroslot::integer(r.fetchSigned<4>())); NEXT;
pushConstant:       r.push(constantAt(r, packedOperand(r))); NEXT;
pushConstant8:      r.push(constantAt(r, r.fetchUnsigned<1>())); NEXT;
pushConstant16:     r.push(constantAt(r, r.fetchUnsigned<2>())); NEXT;
pushConstant24:     r.push(constantAt(r, r.fetchUnsigned<3>())); NEXT;
pushConstant32:     r.push(constantAt(r, r.fetchUnsigned<4>())); NEXT;
pushLiteralX:       pushLiteral(r); NEXT;
pushClassX:         r.push(classNamed(fetchLiteral(r).asSymbol())); NEXT;
pushSpecialClass:   r.push(kroslot::objectOrNil(gSpecialClasses[r.fetch()]->classobj)); NEXT;
pushPseudoVar:      pushPseudoVariable(r); NEXT;
pushLocalVar:       r.push(r.frame->vars()[packedOperand(r)]); NEXT;
pushTempZeroVarX:   pushTempVar(r, 0); NEXT;
// Levels one and two have labels of their own, which makes the level a constant in each; from
// three upwards it comes out of the opcode.
pushLevelOneVar:    pushTempVar(r, 1); NEXT;
pushLevelTwoVar:    pushTempVar(r, 2); NEXT;
pushOuterVar:       pushTempVar(r, packedOperand(r)); NEXT;
pushTempVarX:       pushTempVar(r, r.fetch()); NEXT;
pushInstVar:        r.push(instVarAt(r, packedOperand(r))); NEXT;
pushInstVarX:       r.push(instVarAt(r, r.fetch())); NEXT;
pushClassVar:       r.push(g->classvars->slots()[fetchPackedClassVarIndex(r)]); NEXT;
pushClassVarX:      r.push(g->classvars->slots()[r.fetchUnsigned<2>()]); NEXT;
duplicate:          r.push(*r.sp); NEXT;
drop:               r.pop(); NEXT;

    // Stores.
popIntoLocalVar:    storeTempVar(r, 0, r.pop()); NEXT;
popIntoOuterVar:    storeTempVar(r, packedOperand(r), r.pop()); NEXT;
storeTempVarX:
    // The stored value stays on the stack as the value of the assignment, unlike in the two stores
    // above, which pop it.
    storeTempVar(r, r.fetch(), *r.sp);
    if (r.ip[1] == opJumpBak) { // the last statement of a loop's body
        // Puts `r.ip` on the jump's opcode, just as a fetch would have, since `jumpBack` reads its
        // distance from there. It also pops the value left by the store.
        ++r.ip;
        goto jumpBack;
    }
    NEXT;
popIntoClassVar:    storeClassVar(r, fetchPackedClassVarIndex(r), r.pop()); NEXT;
storeClassVarX:     storeClassVar(r, r.fetchUnsigned<2>(), *r.sp); NEXT;
storeInstVarX:
    // After false the instruction is not completed here: `resume` takes over, as after any step
    // that may have run other code. In `popIntoInstVar` this also leaves out the pop.
    if (!storeInstVar(r, r.fetch()))
        goto resume;
    NEXT;
popIntoInstVar:
    if (!storeInstVar(r, packedOperand(r)))
        goto resume;
    r.pop();
    NEXT;

    // Jumps.
jumpIfTrue:             if (branch(r, o_true)) NEXT; goto notBoolean;
// The conditional jumps answer false when the value on the stack is no boolean, and they must then
// leave both that value and `r.ip` as they were for `notBoolean`. The forms with a third argument
// leave that value behind when they jump, as the short-circuit operators need.
jumpIfFalse:            if (branch(r, o_false)) NEXT; goto notBoolean;
jumpIfFalsePushNil:     if (branchLeaving(r, o_false, o_nil)) NEXT; goto notBoolean;
jumpIfFalsePushFalse:   if (branchLeaving(r, o_false, o_false)) NEXT; goto notBoolean;
jumpIfTruePushTrue:     if (branchLeaving(r, o_true, o_true)) NEXT; goto notBoolean;
jumpForward:            jumpIf(r, true); NEXT;
jumpBack:
    // Drops the value of the body's last statement; otherwise the stack would grow by a slot with
    // every pass.
    r.pop();
    // The fetch moves `r.ip` before the subtraction. With the opcode at 100 and a distance of 20,
    // `r.ip` is 102 after the fetch and 80 after the subtraction, so the next instruction is
    // fetched from 81.
    r.ip -= r.fetchUnsigned<2>() + (jumpLength - 1); // the distance counts from the opcode
    stopIfInterrupted();
    NEXT;
notBoolean:
    --r.ip; // the jump runs again, with the answer as its condition
    // The offending value is itself the receiver, so the answer takes its slot and the repeated
    // jump finds it there. An answer that is no boolean either leads here again.
    selector = selectorOf(SpecialSelector::MustBeBoolean);
    count = 1;
    goto send;

    // Operators.
    NUMBER_OPERATOR(add);
    NUMBER_OPERATOR(sub);
    NUMBER_OPERATOR(mul);
    NUMBER_OPERATOR(intDiv);
    NUMBER_OPERATOR(divide);
    NUMBER_OPERATOR(mod);
    NUMBER_OPERATOR(notEqual);
    NUMBER_OPERATOR(less);
    NUMBER_OPERATOR(greater);
    NUMBER_OPERATOR(lessOrEqual);
    NUMBER_OPERATOR(greaterOrEqual);
    NUMBER_OPERATOR(min);
    NUMBER_OPERATOR(max);
    NUMBER_OPERATOR(bitAnd);
    NUMBER_OPERATOR(bitOr);
binary_equal:
    // Equality has a second shortcut, by identity, for operands that are not both numbers. Only
    // when both decline does the general path run.
    if (tryNumberOperator<BinaryOp::equal>(r) || tryIdentity(r, Shortcut::Equal))
        NEXT;
    goto binaryOperator;
addOne:
    if (tryWithOne<BinaryOp::add>(r))
        NEXT;
    // The operator is named here because this opcode lies outside the binary group: at
    // `binaryOperator`, `packedOperand` would yield a wrong number.
    applyBinary(r, static_cast<int>(BinaryOp::add), 2);
    goto resume;
subtractOne:
    if (tryWithOne<BinaryOp::sub>(r))
        NEXT;
    applyBinary(r, static_cast<int>(BinaryOp::sub), 2);
    goto resume;
binaryOperatorX:
    // The result replaces the left operand at `r.sp - 1`, and the pop removes the right one: 3 and
    // 4 become 7. On failure both operands stay, and `*r.ip` still holds the operator's number.
    if (applyToNumbers(static_cast<BinaryOp>(r.fetch()), r.sp - 1)) {
        r.pop();
        NEXT;
    }
    applyBinary(r, *r.ip, 2);
    goto resume;
binaryOperator:             applyBinary(r, packedOperand(r), 2); goto resume;
// Three slots, because the adverb lies on the stack above the two operands.
binaryOperatorWithAdverb:   applyBinary(r, r.fetch(), 3); goto resume;

isNil:          deliverCondition(r, r.pop().isNil()); NEXT;
notNil:         deliverCondition(r, !r.pop().isNil()); NEXT;
negate:         if (tryNegate(r)) NEXT; goto unaryOperator;
logicalNot:
    // Tested before the pop, so that any other value is still on the stack for the general path.
    // For a boolean, being false is the negated condition.
    if (!r.sp->isBoolean())
        goto unaryOperator;
    deliverCondition(r, r.pop().isFalse());
    NEXT;
unaryOperator:  applyUnary(r, packedOperand(r)); goto resume;
unaryOperatorX: applyUnary(r, r.fetch()); goto resume;

    // Control operations.
control:
    // When this answers false, the operand byte names a loop instruction, and control falls
    // through to read it again with `*r.ip`.
    if (runBranchingControl(r, r.fetch()))
        NEXT;
loopInstruction:
    action = runLoopInstruction(r, r.frame, *r.ip);
loopAction:
    switch (action) {
    case LoopAction::Proceed:
        NEXT;
    case LoopAction::Test:
        // Goes back to the operand of the control instruction just before this one and runs it
        // without a fetch. This works because `r.ip` stands on an operand and control instructions
        // have one length.
        r.pop();
        r.ip -= controlLength;
        goto loopInstruction;
    case LoopAction::Finish:
        goto returnThis;
    case LoopAction::Fail:
        // The receiver becomes that of the failure message. Moving `r.ip` to `returnAtOnce` keeps
        // the loop from being resumed when the answer arrives.
        r.push(g->receiver);
        r.ip = returnAtOnce;
        selector = selectorOf(SpecialSelector::PrimitiveFailed);
        count = 1;
        goto send;
    default:
        // The function itself and two or three arguments. A plain function is entered at once and
        // its frame kept for the following passes; anything else gets an ordinary `value` send.
        count = action == LoopAction::Call ? 3 : 4;
        selector = selectorOf(SpecialSelector::Value);
        if (!tryFunctionValue(r, count))
            goto send;
        keepFrameForAllPasses(r);
        NEXT;
    }
nextPass:
    // A pass ends here without going through `resume`, so a counted loop with an empty body could
    // not be halted without this check.
    stopIfInterrupted();
    action = startNextPass(r);
    if (action == LoopAction::Proceed) [[likely]]
        NEXT;
    goto loopAction;

    // Returns.
markMethodTail:     g->tailCall = tailCallFromMethod; NEXT;
markFunctionTail:   g->tailCall = tailCallFromFunction; NEXT;
returnThis:         r.push(g->receiver); goto methodReturn;
returnTrue:         r.push(o_true); goto methodReturn;
returnFalse:        r.push(o_false); goto methodReturn;
returnNil:          r.push(o_nil); goto methodReturn;
methodReturn:
    // The short way serves only a return from the method's own frame. A return inside a function
    // has to leave the method where the function was written, perhaps across several frames, and
    // takes the call below.
    if (homeOf(r.frame) == r.frame && returnToCaller(r)) [[likely]]
        NEXT;
    r.callOut(returnFromMethod);
    goto resume;
functionReturn:
    // At the end of a pass the body's frame does not go back to its caller: `nextPass` either
    // starts it again or hands the next action to `loopAction`.
    if (r.frame->obj_flags & objLoopBody)
        goto nextPass;
    if (returnToCaller(r)) [[likely]]
        NEXT;
    r.callOut(returnFromBlock);
    goto resume;

    // Sends.
sendToThis:                 r.push(g->receiver); count = 1; goto sendLiteral;
// The count is read before the selector, because fetching the literal moves `r.ip` off the opcode
// that holds it.
sendPacked:                 count = packedOperand(r); goto sendLiteral;
sendAllArgs:                count = pushArguments(r, 0); goto sendLiteral;
sendAllButFirstArg:         count = pushArguments(r, 1); goto sendLiteral;
// Pushes the same arguments as the line above but counts one slot more, which is already on the
// stack below them. A count too small would make `send` take an argument for the receiver.
sendAllButTwoArgs:          count = pushArguments(r, 1) + 1; goto sendLiteral;
sendSpecialToThis:          r.push(g->receiver); count = 1; goto sendSpecial;
sendSpecialToInstVar:       r.push(instVarAt(r, r.fetch())); count = 1; goto sendSpecial;
sendSpecialOf1:             SEND_SPECIAL(1);
sendSpecialOf2:             SEND_SPECIAL(2);
sendSpecialOf3:             SEND_SPECIAL(3);
sendSpecialPacked:          count = packedOperand(r); goto sendSpecial;
sendSpecialAllArgs:         count = pushArguments(r, 0); goto sendSpecial;
sendSpecialAllButFirstArg:  count = pushArguments(r, 1); goto sendSpecial;
sendSpecialAllButTwoArgs:   count = pushArguments(r, 1) + 1; goto sendSpecial;
sendSuperToThis:            r.push(g->receiver); count = 1; goto sendSuper;
sendSuperPacked:            count = packedOperand(r); goto sendSuper;
sendExtended:               sendWithKeywords(r); goto resume;

sendSuper:
    selector = fetchLiteral(r).asSymbol();
    // Starts from the class that owns the running method, not from the receiver's. If C inherits
    // from B and B's method calls super on a C, starting above C would find B's method again,
    // without end.
    cls = superclassOfOwner(g->method);
    goto lookUp;
sendLiteral:
    selector = fetchLiteral(r).asSymbol();
    goto send;
sendSpecial:
    SEND_SPECIAL(count);
send:
    // With a count of 3 the receiver is `r.sp[-2]`, below two arguments.
    cls = classOfSlot(r.sp[1 - count]);
lookUp:
    dispatchSend(r, cls, selector, count);
    goto resume;
}
// clang-format on

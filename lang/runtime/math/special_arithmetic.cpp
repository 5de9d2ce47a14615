/*
 * Computes an operator on the slots at the top of the stack and writes the answer over the
 * receiver. The entry points take the operator from g->primitiveIndex or know it themselves, and
 * pass the slots to unary or binary, which choose a helper by the operands' kinds. An empty Answer
 * sends control to fallBack, which fails the primitive or sends the message. The stack slots stay
 * unchanged until there is an answer, because the fallback needs the operands where they were
 * pushed.
 */
#include "lang/runtime/math/special_arithmetic.h"

#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/math/number_arithmetic.h"
#include "lang/runtime/math/signal_arithmetic.h"
#include "lang/runtime/symbols/special_selectors.h"

#include <cstring>
#include <optional>

namespace {

// Nothing when the operation is left to the language.
using Answer = std::optional<kroslot>;

Answer signalAnswer(const KroObject* signal)
{
    return signal ? Answer(kroslot::object(signal)) : std::nullopt;
}

Answer unaryOnFloat(UnaryOp op, double a, RGen& rgen)
{
    if (!hasFloatFormula(op))
        return std::nullopt;
    const double result = floatUnary(op, a, rgen);
    if (op == UnaryOp::asInt || op == UnaryOp::bitNot)
        return kroslot::integer(int32_t(result));
    return op == UnaryOp::coin ? kroslot::boolean(result != 0) : kroslot::computedFloat(result);
}

Answer unaryOnInteger(UnaryOp op, int32_t a, RGen& rgen)
{
    if (answersInteger(op))
        return kroslot::integer(integerUnary(op, a, rgen));
    // coin on an Integer only asks whether it is nonzero, and draws nothing from rgen.
    return op == UnaryOp::coin ? kroslot::boolean(a != 0) : unaryOnFloat(op, a, rgen);
}

// In any base up to 36; 0 for a character that is no digit.
int digitValue(int code)
{
    constexpr int firstLetterValue = 10;
    if (code >= '0' && code <= '9')
        return code - '0';
    // 'F' gives 70 - 65 + 10 = 15.
    if (code >= 'A' && code <= 'Z')
        return code - 'A' + firstLetterValue;
    return code >= 'a' && code <= 'z' ? code - 'a' + firstLetterValue : 0;
}

Answer unaryOnChar(UnaryOp op, int code)
{
    if (op == UnaryOp::asInt)
        return kroslot::integer(code);
    return op == UnaryOp::digitValue ? Answer(kroslot::integer(digitValue(code))) : std::nullopt;
}

Answer unary(VMGlobals* g, UnaryOp op, kroslot a)
{
    const KroObject* signal = signalOrNull(a);
    if (a.isObject() && !signal)
        return std::nullopt;
    // This precedes the tests by kind, since a Symbol would otherwise answer itself to isNil. For
    // nil and notNil the two sides are true and false, so the answer is false.
    if (op == UnaryOp::isNil || op == UnaryOp::notNil)
        return kroslot::boolean(a.isNil() == (op == UnaryOp::isNil));
    if (a.isFloat())
        return unaryOnFloat(op, a.asFloat(), *g->rgen);
    if (a.isInt())
        return unaryOnInteger(op, a.asInt(), *g->rgen);
    if (a.isBoolean() && op == UnaryOp::logicalNot)
        return kroslot::boolean(a.isFalse());
    if (a.isChar())
        return unaryOnChar(op, a.asChar());
    // A Symbol absorbs arithmetic, so that a rest can stand among pitches.
    if (a.isSymbol() && op != UnaryOp::asFloat && op != UnaryOp::asInt)
        return a;
    return signal ? signalAnswer(signal_unary(g, op, signal)) : std::nullopt;
}

// For values of kinds that are never equal and have no order.
kroslot compareUnlike(BinaryOp op)
{
    return kroslot::boolean(op == BinaryOp::notEqual);
}

Answer binaryWithSymbol(BinaryOp op, kroslot a, kroslot b)
{
    // The Symbol wins on either side: 3 plus a Symbol answers that Symbol, and of two Symbols the
    // first is answered.
    if (!isComparison(op))
        return a.isSymbol() ? a : b;
    // A Symbol is unequal to any other kind, and has no order with it: that is the library's error.
    if (!a.isSymbol() || !b.isSymbol())
        return op == BinaryOp::equal || op == BinaryOp::notEqual ? compareUnlike(op) : Answer();
    if (op == BinaryOp::equal || op == BinaryOp::notEqual)
        return kroslot::boolean((a == b) == (op == BinaryOp::equal));
    // The sign of strcmp is compared with 0: for "a" and "b" it is negative, so the first orders
    // below the second. Only ordering reads the names; equality compares the slots.
    return kroslot::boolean(compareNumbers(op, std::strcmp(a.asSymbol()->name, b.asSymbol()->name), 0));
}

Answer binaryOnChars(BinaryOp op, kroslot a, kroslot b)
{
    if (isComparison(op))
        return kroslot::boolean(compareNumbers(op, a.asChar(), b.asChar()));
    if (op == BinaryOp::min || op == BinaryOp::max)
        return (a.asChar() < b.asChar()) == (op == BinaryOp::min) ? a : b;
    return std::nullopt;
}

// One operand is a Signal, and the other a Signal or a number.
Answer binaryWithSignal(VMGlobals* g, BinaryOp op, kroslot a, kroslot b)
{
    KroObject* left = a.objectOrNull();
    const KroObject* right = b.objectOrNull();
    if (op == BinaryOp::firstArg)
        return a;
    if (op == BinaryOp::equal || op == BinaryOp::notEqual) {
        // A number beside a Signal leaves `same` false, so equal answers false and notEqual true.
        const bool same = left && right && signal_equal_xx(g, left, right);
        return kroslot::boolean(same == (op == BinaryOp::equal));
    }
    if (left && right)
        return signalAnswer(signal_binary_xx(g, op, left, right));
    if (right)
        return signalAnswer(signal_binary_fx(g, op, float(a.asNumber()), right));
    const float number = float(b.asNumber());
    // fill writes into the receiver itself, which is why `left` is not const; signal_binary_xf
    // builds a new Signal.
    return signalAnswer(op == BinaryOp::fill ? signal_fill(left, number)
                                             : signal_binary_xf(g, op, left, number));
}

bool isNumeric(kroslot slot)
{
    return slot.isNumber() || signalOrNull(slot);
}

Answer binary(VMGlobals* g, BinaryOp op, kroslot a, kroslot b)
{
    if (a.isNumber() && b.isNumber()) {
        kroslot operands[] = {a, b};
        return applyToNumbers(op, operands) ? Answer(operands[0]) : std::nullopt;
    }
    // With a Symbol first, b may be of whatever kind; with a Symbol second, a must be a number or
    // a Signal, or the language decides.
    if (a.isSymbol() || (b.isSymbol() && isNumeric(a)))
        return binaryWithSymbol(op, a, b);
    if (a.isChar() && b.isChar())
        return binaryOnChars(op, a, b);
    return isNumeric(a) && isNumeric(b) ? binaryWithSignal(g, op, a, b) : std::nullopt;
}

int fallBack(VMGlobals* g, KroSymbol* selector, int numArgsPushed, bool isPrimitive)
{
    if (isPrimitive)
        return primFailed;
    // The whole slot count is passed on, so an adverb reaches the method.
    sendMessage(g, selector, numArgsPushed);
    return primOk;
}

int applyBinary(VMGlobals* g, BinaryOp op, int numArgsPushed, bool isPrimitive)
{
    // sp is the last pushed slot, so with an adverb, which makes three slots, the receiver is at
    // sp - 2.
    kroslot* operands = g->sp + 1 - numArgsPushed;
    // The operands stay on the stack until the answer exists, which keeps Signals reachable if
    // making the result collects.
    const Answer answer = binary(g, op, operands[0], operands[1]);
    if (!answer)
        return fallBack(g, selectorOf(op), numArgsPushed, isPrimitive);
    operands[0] = *answer;
    // Moving sp drops the arguments by hand, hence the numpop of 0.
    g->sp = operands;
    g->numpop = 0;
    g->tailCall = 0;
    return primOk;
}

int applyToTopTwo(VMGlobals* g, BinaryOp op, int numArgsPushed)
{
    // numArgsPushed only tells who calls: it may be -1, so the slot count is fixed at 2.
    return applyBinary(g, op, 2, numArgsPushed != calledByInterpreter);
}

} // namespace

bool applyToNumbers(BinaryOp op, kroslot* operands)
{
    // The slots are passed by value, so the result may overwrite the first.
    return numberBinary(op, operands[0], operands[1], operands[0]);
}

[[gnu::flatten]] int doSpecialUnaryArithMsg(VMGlobals* g, int numArgsPushed)
{
    const auto op = UnaryOp(g->primitiveIndex);
    const Answer answer = unary(g, op, *g->sp);
    if (!answer)
        return fallBack(g, selectorOf(op), 1, numArgsPushed != calledByInterpreter);
    *g->sp = *answer;
    g->tailCall = 0;
    return primOk;
}

int doSpecialBinaryArithMsg(VMGlobals* g, int numArgsPushed, bool isPrimitive)
{
    return applyBinary(g, BinaryOp(g->primitiveIndex), numArgsPushed, isPrimitive);
}

int prSpecialBinaryArithMsg(VMGlobals* g, int numArgsPushed)
{
    return doSpecialBinaryArithMsg(g, numArgsPushed, true);
}

int prAddNum(VMGlobals* g, int numArgsPushed)
{
    return applyToTopTwo(g, BinaryOp::add, numArgsPushed);
}

int prSubNum(VMGlobals* g, int numArgsPushed)
{
    return applyToTopTwo(g, BinaryOp::sub, numArgsPushed);
}

int prMulNum(VMGlobals* g, int numArgsPushed)
{
    return applyToTopTwo(g, BinaryOp::mul, numArgsPushed);
}

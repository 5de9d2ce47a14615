// The operators on Integer and Float slots. The functions are always inlined, so that the byte-code loop,
// which passes a constant operator, gets one formula between two tag tests.
#pragma once

#include "lang/runtime/math/integer_operators.h"
#include "lang/runtime/vm_globals.h"

[[gnu::always_inline]] inline bool floatArithmetic(BinaryOp op, double a, double b, kroslot& result)
{
    if (!hasFloatFormula(op))
        return false;
    if (isComparison(op))
        result = kroslot::boolean(compareNumbers(op, a, b));
    else if (op == BinaryOp::intDiv)
        result = kroslot::integer(toInt32(std::floor(a / b)));
    else
        result = kroslot::computedFloat(floatBinary(op, a, b, *gMainVMGlobals->rgen));
    return true;
}

[[gnu::always_inline]] inline bool integerArithmetic(BinaryOp op, int32_t a, int32_t b, kroslot& result)
{
    if (isComparison(op))
        result = kroslot::boolean(compareNumbers(op, a, b));
    else if (answersInteger(op))
        result = kroslot::integer(integerBinary(op, a, b, *gMainVMGlobals->rgen));
    else
        return floatArithmetic(op, a, b, result);
    return true;
}

// Three operators do not simply take an Integer receiver as a Float.
[[gnu::always_inline]] inline bool integerWithFloat(BinaryOp op, int32_t a, double b, kroslot& result)
{
    if (op == BinaryOp::firstArg)
        result = kroslot::integer(a);
    else if (op == BinaryOp::thresh)
        result = kroslot::integer(b <= a ? a : 0);
    else if (op == BinaryOp::wrap2)
        result = kroslot::computedFloat(qz_wrap<double>(a, b, -b));
    else
        return floatArithmetic(op, a, b, result);
    return true;
}

// False, with `result` untouched, unless both are numbers and the operator is defined for them.
[[gnu::always_inline]] inline bool numberBinary(BinaryOp op, kroslot a, kroslot b, kroslot& result)
{
    // Every value that is no Float reads as a NaN, so one comparison settles the usual case.
    if (!std::isunordered(a.asFloat(), b.asFloat()))
        return floatArithmetic(op, a.asFloat(), b.asFloat(), result);
    if (a.isInt()) {
        if (b.isInt())
            return integerArithmetic(op, a.asInt(), b.asInt(), result);
        return b.isFloat() && integerWithFloat(op, a.asInt(), b.asFloat(), result);
    }
    return a.isFloat() && b.isNumber() && floatArithmetic(op, a.asFloat(), b.asNumber(), result);
}

template <BinaryOp op>
[[gnu::always_inline]] inline bool numberBinary(kroslot a, kroslot b, kroslot& result)
{
    return numberBinary(op, a, b, result);
}

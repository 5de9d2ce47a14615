// What the operators compute on two Integers. Everything in between is 64 bits wide, so nothing traps,
// and only the result wraps to 32 bits.
#pragma once

#include "foundation/numbers/float_operators.h"

#include <cstdlib>
#include <numeric>

// Rounds down for a positive divisor and toward zero for a negative one. Dividing by 0 gives a.
constexpr std::int64_t integerDivide(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        return a;
    return a < 0 && b > 0 ? (a + 1) / b - 1 : a / b;
}

// What integerDivide leaves over; 0 when b is 0.
constexpr std::int64_t integerModulo(std::int64_t a, std::int64_t b)
{
    if (a >= 0 && a < b)
        return a;
    if (b == 0)
        return 0;
    const std::int64_t remainder = a % b;
    return remainder < 0 && b > 0 ? remainder + b : remainder;
}

constexpr std::int64_t integerTrunc(std::int64_t a, std::int64_t quant)
{
    return quant == 0 ? a : integerDivide(a, quant) * quant;
}

constexpr std::int32_t qz_round(std::int32_t x, std::int32_t quant)
{
    return wrapToInt32(integerTrunc(std::int64_t(x) + quant / 2, quant));
}

constexpr std::int64_t integerRoundUp(std::int64_t a, std::int64_t quant)
{
    if (quant == 0)
        return a;
    const std::int64_t raised = a + quant - 1;
    return (raised < 0 ? (raised + 1) / quant - 1 : raised / quant) * quant;
}

// Has the sign of the product.
constexpr std::int64_t integerLcm(std::int64_t a, std::int64_t b)
{
    return a == 0 || b == 0 ? 0 : a * b / std::gcd(a, b);
}

// To the left for a positive count. A shift by the width or more leaves only the sign.
constexpr std::int64_t integerShift(std::int64_t a, std::int64_t count)
{
    constexpr int width = 32;
    if (count >= 0)
        return count < width ? a << count : 0;
    return -count < width ? a >> -count : (a < 0 ? -1 : 0);
}

constexpr std::int64_t integerFold2(std::int64_t a, std::int64_t b)
{
    const std::int64_t phase = integerModulo(a + b, 4 * b);
    return (phase > 2 * b ? 4 * b - phase : phase) - b;
}

// Both ends included, in either order.
inline std::int64_t integerRandomBetween(std::int64_t a, std::int64_t b, RGen& rgen)
{
    return (a < b ? a : b) + rgen.irand(std::abs(b - a) + 1);
}

// The other operators answer a Boolean, or a Float by their Float formula, or nothing at all.
constexpr bool answersInteger(UnaryOp op)
{
    using enum UnaryOp;
    return op == neg || op == bitNot || op == abs || (op >= asInt && op <= cubed)
           || (op >= rand && op <= bilinrand);
}

constexpr bool answersInteger(BinaryOp op)
{
    using enum BinaryOp;
    return !isComparison(op) && op != divide && !(op >= atan2 && op <= pow) && op != fill && op != exprand;
}

// For the operators that answer an Integer. Inlined, so that a constant operator selects its formula.
[[gnu::always_inline]] inline std::int32_t integerUnary(UnaryOp op, std::int64_t a, RGen& rgen)
{
    // clang-format off
    switch (op) {
    case UnaryOp::neg:       return wrapToInt32(-a);
    case UnaryOp::bitNot:    return wrapToInt32(~a);
    case UnaryOp::abs:       return wrapToInt32(std::abs(a));
    case UnaryOp::frac:      return 0;
    case UnaryOp::sign:      return (a > 0) - (a < 0);
    case UnaryOp::squared:   return wrapToInt32(a * a);
    case UnaryOp::cubed:     return wrapToInt32(wrapToInt32(a * a) * a);
    case UnaryOp::rand:      return wrapToInt32(rgen.irand(a));
    case UnaryOp::rand2:     return wrapToInt32(rgen.irand2(a));
    case UnaryOp::linrand:   return wrapToInt32(rgen.ilinrand(a));
    case UnaryOp::bilinrand: return wrapToInt32(rgen.ibilinrand(a));
    default:                 return wrapToInt32(a); // asInt, ceil, floor
    }
    // clang-format on
}

[[gnu::always_inline]] inline std::int32_t integerBinary(BinaryOp op, std::int64_t a, std::int64_t b,
                                                         RGen& rgen)
{
    // clang-format off
    switch (op) {
    case BinaryOp::intDiv:             return wrapToInt32(integerDivide(a, b));
    case BinaryOp::mod:                return wrapToInt32(integerModulo(a, b));
    case BinaryOp::min:                return wrapToInt32(a < b ? a : b);
    case BinaryOp::max:                return wrapToInt32(b < a ? a : b);
    case BinaryOp::bitAnd:             return wrapToInt32(a & b);
    case BinaryOp::bitOr:              return wrapToInt32(a | b);
    case BinaryOp::bitXor:             return wrapToInt32(a ^ b);
    case BinaryOp::lcm:                return wrapToInt32(integerLcm(a, b));
    case BinaryOp::gcd:                return wrapToInt32(std::gcd(a, b));
    case BinaryOp::round:              return qz_round(wrapToInt32(a), wrapToInt32(b));
    case BinaryOp::roundUp:            return wrapToInt32(integerRoundUp(a, b));
    case BinaryOp::trunc:              return wrapToInt32(integerTrunc(a, b));
    case BinaryOp::leftShift:          return wrapToInt32(integerShift(a, b));
    case BinaryOp::rightShift:         return wrapToInt32(integerShift(a, -b));
    case BinaryOp::unsignedRightShift: return wrapToInt32(integerShift(std::uint32_t(a), -b));
    case BinaryOp::absdif:             return integerUnary(UnaryOp::abs, wrapToInt32(a - b), rgen);
    case BinaryOp::thresh:             return wrapToInt32(b <= a ? a : 0);
    case BinaryOp::amclip:             return wrapToInt32(b >= 0 ? a * b : 0);
    case BinaryOp::scaleneg:           return wrapToInt32(a < 0 ? a * b : a);
    case BinaryOp::clip2:              return wrapToInt32(qz_clip(a, -b, b));
    case BinaryOp::excess:             return wrapToInt32(a - qz_clip(a, -b, b));
    case BinaryOp::fold2:              return wrapToInt32(integerFold2(a, b));
    case BinaryOp::wrap2:              return wrapToInt32(integerModulo(a + b, 2 * b + 1) - b);
    case BinaryOp::firstArg:           return wrapToInt32(a);
    case BinaryOp::rrand:              return wrapToInt32(integerRandomBetween(a, b, rgen));
    default:                           return wrapToInt32(polynomialBinary(op, std::uint32_t(a), std::uint32_t(b)));
    }
    // clang-format on
}

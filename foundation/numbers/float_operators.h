// What each operator computes on floating-point operands: one definition for the language (double) and
// the unit generators (float). The functions are always inlined, so a caller that passes a constant
// operator gets that formula alone, and its loop can be vectorised.
//
// A truth value is 0 or 1 here, and a whole number is still a T. The language converts those.
#pragma once

#include "foundation/numbers/numeric.h"
#include "foundation/numbers/operators.h"
#include "foundation/numbers/rgen.h"

// False for the operators that mean nothing on a floating-point number; the formulas give 0 for those.
constexpr bool hasFloatFormula(UnaryOp op)
{
    using enum UnaryOp;
    return op != logicalNot && op != digitValue && op != silence && op != thru;
}

constexpr bool hasFloatFormula(BinaryOp op)
{
    using enum BinaryOp;
    return !(op >= bitAnd && op <= gcd) && !(op >= leftShift && op <= fill);
}

constexpr bool isRandom(UnaryOp op)
{
    return (op >= UnaryOp::rand && op <= UnaryOp::sum3rand) || op == UnaryOp::coin;
}

constexpr bool isRandom(BinaryOp op)
{
    return op == BinaryOp::rrand || op == BinaryOp::exprand;
}

// The `asInt` operator: as toInt32, except that a value beyond the largest Integer gives that one, so that
// only NaN stands apart.
constexpr std::int32_t floatAsInt(double a)
{
    constexpr double twoTo31 = 2147483648.0;
    return a >= twoTo31 ? std::numeric_limits<std::int32_t>::max() : toInt32(a);
}

// `<=` and `>=` are the negations of `>` and `<`, and so hold for a NaN.
template <typename T>
[[gnu::always_inline]] constexpr bool compareNumbers(BinaryOp op, T a, T b)
{
    // clang-format off
    switch (op) {
    case BinaryOp::equal:       return a == b;
    case BinaryOp::notEqual:    return a != b;
    case BinaryOp::less:        return a < b;
    case BinaryOp::greater:     return b < a;
    case BinaryOp::lessOrEqual: return !(b < a);
    default:                    return !(a < b);
    }
    // clang-format on
}

// The operators that only add and multiply, for any kind of number. Every other operator gives 0.
template <typename T>
[[gnu::always_inline]] constexpr T polynomialBinary(BinaryOp op, T a, T b)
{
    // clang-format off
    switch (op) {
    case BinaryOp::add:    return a + b;
    case BinaryOp::sub:    return a - b;
    case BinaryOp::mul:    return a * b;
    case BinaryOp::ring1:  return a + a * b;
    case BinaryOp::ring2:  return a + b + a * b;
    case BinaryOp::ring3:  return a * a * b;
    case BinaryOp::ring4:  return a * a * b - a * b * b;
    case BinaryOp::difsqr: return a * a - b * b;
    case BinaryOp::sumsqr: return a * a + b * b;
    case BinaryOp::sqrsum: return (a + b) * (a + b);
    case BinaryOp::sqrdif: return (a - b) * (a - b);
    default:               return 0;
    }
    // clang-format on
}

// Only the random operators touch `rgen`. The pitch constants are short on purpose: music depends on
// their exact results.
template <std::floating_point T>
[[gnu::always_inline]] inline T floatUnary(UnaryOp op, T a, RGen& rgen)
{
    constexpr T pi = std::numbers::pi_v<T>;
    const bool inWindow = a >= 0 && a <= 1;
    // clang-format off
    switch (op) {
    case UnaryOp::neg:        return -a;
    case UnaryOp::notNil:     return 1;
    case UnaryOp::bitNot:     return T(~toInt32(a));
    case UnaryOp::abs:        return std::abs(a);
    case UnaryOp::asFloat:    return a;
    case UnaryOp::asInt:      return T(floatAsInt(a));
    case UnaryOp::ceil:       return std::ceil(a);
    case UnaryOp::floor:      return std::floor(a);
    case UnaryOp::frac:       return a - std::floor(a);
    case UnaryOp::sign:       return a < 0 ? -1 : a > 0 ? 1 : 0;
    case UnaryOp::squared:    return a * a;
    case UnaryOp::cubed:      return a * a * a;
    case UnaryOp::sqrt:       return std::sqrt(a);
    case UnaryOp::exp:        return std::exp(a);
    case UnaryOp::reciprocal: return 1 / a;
    case UnaryOp::midicps:    return 440 * std::pow(T(2), (a - 69) * T(0.08333333333333333));
    case UnaryOp::cpsmidi:    return qz_log2(a * T(0.0022727272727272726)) * 12 + 69;
    case UnaryOp::midiratio:  return std::pow(T(2), a * T(0.083333333333));
    case UnaryOp::ratiomidi:  return 12 * qz_log2(a);
    case UnaryOp::dbamp:      return std::pow(T(10), a * T(0.05));
    case UnaryOp::ampdb:      return 20 * std::log10(a);
    case UnaryOp::octcps:     return 440 * std::pow(T(2), a - T(4.75));
    case UnaryOp::cpsoct:     return qz_log2(a * T(0.0022727272727)) + T(4.75);
    case UnaryOp::log:        return std::log(a);
    case UnaryOp::log2:       return std::log2(a);
    case UnaryOp::log10:      return std::log10(a);
    case UnaryOp::sin:        return std::sin(a);
    case UnaryOp::cos:        return std::cos(a);
    case UnaryOp::tan:        return std::tan(a);
    case UnaryOp::asin:       return std::asin(a);
    case UnaryOp::acos:       return std::acos(a);
    case UnaryOp::atan:       return std::atan(a);
    case UnaryOp::sinh:       return std::sinh(a);
    case UnaryOp::cosh:       return std::cosh(a);
    case UnaryOp::tanh:       return std::tanh(a);
    case UnaryOp::rand:       return a * rgen.drawUnipolar();
    case UnaryOp::rand2:      return a * rgen.drawBipolar();
    case UnaryOp::linrand:    return T(rgen.linrand(a));
    case UnaryOp::bilinrand:  return T(rgen.bilinrand(a));
    case UnaryOp::sum3rand:   return T(rgen.sum3rand(a));
    case UnaryOp::distort:    return a / (std::abs(a) + 1);
    case UnaryOp::softclip:   return qz_softclip(a);
    case UnaryOp::coin:       return rgen.drawUnipolar() < a;
    case UnaryOp::rectWindow: return inWindow;
    case UnaryOp::hanWindow:  return inWindow ? T(0.5) - T(0.5) * std::cos(a * (2 * pi)) : 0;
    case UnaryOp::welWindow:  return inWindow ? std::sin(a * pi) : 0;
    case UnaryOp::triWindow:  return !inWindow ? 0 : a >= T(0.5) ? 2 - 2 * a : 2 * a;
    case UnaryOp::ramp:       return a <= 0 ? 0 : a >= 1 ? 1 : a;
    case UnaryOp::scurve:     return a <= 0 ? 0 : a >= 1 ? 1 : a * a * (3 - 2 * a);
    default:                  return 0;
    }
    // clang-format on
}

template <std::floating_point T>
[[gnu::always_inline]] inline T floatBinary(BinaryOp op, T a, T b, RGen& rgen)
{
    if (isComparison(op))
        return compareNumbers(op, a, b);
    // clang-format off
    switch (op) {
    case BinaryOp::intDiv:   return T(toInt32(std::floor(a / b)));
    case BinaryOp::divide:   return a / b;
    case BinaryOp::mod:      return qz_mod(a, b);
    case BinaryOp::min:      return b <= a ? b : a;
    case BinaryOp::max:      return a <= b ? b : a;
    case BinaryOp::round:    return qz_round(a, b);
    case BinaryOp::roundUp:  return qz_roundUp(a, b);
    case BinaryOp::trunc:    return qz_trunc(a, b);
    case BinaryOp::atan2:    return std::atan2(a, b);
    case BinaryOp::hypot:    return std::hypot(a, b);
    case BinaryOp::hypotApx: return hypotx(a, b);
    case BinaryOp::pow:      return std::pow(a, b);
    case BinaryOp::absdif:   return std::abs(a - b);
    case BinaryOp::thresh:   return b <= a ? a : 0;
    case BinaryOp::amclip:   return a * T(0.5) * (b + std::abs(b));
    case BinaryOp::scaleneg: return a + (T(0.5) * b + T(0.5)) * (std::abs(a) - a);
    case BinaryOp::clip2:    return qz_clip(a, -b, b);
    case BinaryOp::excess:   return a - qz_clip(a, -b, b);
    case BinaryOp::fold2:    return qz_fold(a, -b, b);
    case BinaryOp::wrap2:    return qz_wrap(a, -b, b);
    case BinaryOp::firstArg: return a;
    case BinaryOp::rrand:    return a + rgen.drawUnipolar() * (b - a);
    case BinaryOp::exprand:  return T(rgen.exprandrng(a, b));
    default:                 return polynomialBinary(op, a, b);
    }
    // clang-format on
}

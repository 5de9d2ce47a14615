// The numbers of the language's operators. A number means the same operation in byte code, in the
// primitive table and in a synth definition, so the order here is part of those formats.
#pragma once

#include <cstdint>

// clang-format off
enum class UnaryOp : std::uint8_t {
    neg, logicalNot, isNil, notNil, bitNot, abs, asFloat, asInt, ceil, floor,
    frac, sign, squared, cubed, sqrt, exp, reciprocal, midicps, cpsmidi, midiratio,
    ratiomidi, dbamp, ampdb, octcps, cpsoct, log, log2, log10, sin, cos,
    tan, asin, acos, atan, sinh, cosh, tanh, rand, rand2, linrand,
    bilinrand, sum3rand, distort, softclip, coin, digitValue, silence, thru, rectWindow, hanWindow,
    welWindow, triWindow, ramp, scurve,
};

enum class BinaryOp : std::uint8_t {
    add, sub, mul, intDiv, divide, mod, equal, notEqual, less, greater,
    lessOrEqual, greaterOrEqual, min, max, bitAnd, bitOr, bitXor, lcm, gcd, round,
    roundUp, trunc, atan2, hypot, hypotApx, pow, leftShift, rightShift, unsignedRightShift, fill,
    ring1, ring2, ring3, ring4, difsqr, sumsqr, sqrsum, sqrdif, absdif, thresh,
    amclip, scaleneg, clip2, excess, fold2, wrap2, firstArg, rrand, exprand,
};
// clang-format on

constexpr int numUnaryOps = int(UnaryOp::scurve) + 1;
constexpr int numBinaryOps = int(BinaryOp::exprand) + 1;
static_assert(numUnaryOps == 54 && numBinaryOps == 49);

constexpr bool isComparison(BinaryOp op)
{
    return op >= BinaryOp::equal && op <= BinaryOp::greaterOrEqual;
}

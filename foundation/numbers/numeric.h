// Scalar helpers shared by the language's operators, Signals and the unit generators. Those that bring
// a value into a range try one shift or reflection before they divide, since most values miss the
// range by little; the results depend on that order in their last bit.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <numbers>

// Truncates toward zero. NaN and every value out of range give the most negative int32.
constexpr std::int32_t toInt32(double x)
{
    constexpr double twoTo31 = 2147483648.0;
    return x > -twoTo31 && x < twoTo31 ? std::int32_t(x) : std::numeric_limits<std::int32_t>::min();
}

// Keeps the low 32 bits: how a language Integer overflows.
constexpr std::int32_t wrapToInt32(std::int64_t x)
{
    return std::int32_t(std::uint32_t(x));
}

// `lo` wins when the bounds cross. A NaN passes through, and a NaN bound is ignored.
template <typename T, typename U, typename V>
constexpr T qz_clip(T x, U lo, V hi)
{
    const T capped = T(hi) < x ? T(hi) : x;
    return T(lo) > capped ? T(lo) : capped;
}

// The remainder that has the sign of b; 0 when b is 0.
template <std::floating_point T>
T qz_mod(T a, T b)
{
    if (a >= b) {
        a -= b;
        if (a < b)
            return a;
    } else if (a < 0) {
        a += b;
        if (a >= 0)
            return a;
    } else {
        return a;
    }
    return b == 0 ? T(0) : a - b * std::floor(a / b);
}

// Wraps into [lo, hi).
template <std::floating_point T>
T qz_wrap(T in, T lo, T hi)
{
    const T range = hi - lo;
    if (in >= hi) {
        in -= range;
        if (in < hi)
            return in;
    } else if (in < lo) {
        in += range;
        if (in >= lo)
            return in;
    } else {
        return in;
    }
    return hi == lo ? lo : in - range * std::floor((in - lo) / range);
}

// Reflects into [lo, hi].
template <std::floating_point T>
T qz_fold(T x, T lo, T hi)
{
    if (x >= hi) {
        if (const T reflected = hi + hi - x; reflected >= lo)
            return reflected;
    } else if (x < lo) {
        if (const T reflected = lo + lo - x; reflected < hi)
            return reflected;
    } else {
        return x;
    }
    if (lo == hi)
        return lo;
    const T range = hi - lo;
    const T period = range + range;
    const T phase = (x - lo) - period * std::floor((x - lo) / period);
    return (phase >= range ? period - phase : phase) + lo;
}

// The three ways to a multiple of `quant`. A `quant` of 0 leaves x alone.
template <std::floating_point T>
T qz_round(T x, T quant)
{
    return quant == 0 ? x : std::floor(x / quant + T(0.5)) * quant;
}

template <std::floating_point T>
T qz_roundUp(T x, T quant)
{
    return quant == 0 ? x : std::ceil(x / quant) * quant;
}

template <std::floating_point T>
T qz_trunc(T x, T quant)
{
    return quant == 0 ? x : std::floor(x / quant) * quant;
}

// Linear up to 0.5, then bends toward 1.
template <std::floating_point T>
T qz_softclip(T x)
{
    const T magnitude = std::abs(x);
    return magnitude <= T(0.5) ? x : (magnitude - T(0.25)) / x;
}

// Of the magnitude, so that a negative frequency has a pitch.
template <std::floating_point T>
T qz_log2(T x)
{
    return std::log(std::abs(x)) * T(1 / std::numbers::ln2);
}

// A hypotenuse without a square root; exact along the axes.
template <std::floating_point T>
T hypotx(T a, T b)
{
    constexpr T sqrt2MinusOne = T(0.4142135679721832); // as single precision rounds it
    a = std::abs(a);
    b = std::abs(b);
    return a + b - sqrt2MinusOne * (b < a ? b : a);
}

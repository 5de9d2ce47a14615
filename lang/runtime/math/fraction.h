// Approximates a number by a fraction, narrowing a lower and an upper bound through their mediants.
#pragma once

#include <cstdint>
#include <optional>

struct Fraction {
    std::int32_t numerator, denominator;
    bool operator==(const Fraction&) const = default;
};

// `fast` takes many steps at once, and may then overshoot `maxDenominator`. Nothing when x is not finite
// or the fraction does not fit two Integers.
std::optional<Fraction> approximateFraction(double x, int maxDenominator, bool fast);

// The random generator of language threads and synths: L'Ecuyer's three-component Tausworthe
// generator (taus88), and the distributions drawn from it. A seeded piece must replay exactly, so the
// number and order of draws behind each member are fixed. Not thread-safe.
#pragma once

#include "foundation/numbers/integer_hash.h"
#include "foundation/numbers/numeric.h"

#include <bit>

struct RGen {
    std::uint32_t s1, s2, s3;

    void init(std::uint32_t seed)
    {
        const std::uint32_t hash = mixBits(seed);
        // A component below its lower bound would shift down to a constant zero.
        const auto component = [hash](std::uint32_t base, std::uint32_t lowerBound) {
            return (hash ^ base) < lowerBound ? base : hash ^ base;
        };
        s1 = component(1243598713u, 2);
        s2 = component(3093459404u, 8);
        s3 = component(1821928721u, 16);
    }

    std::uint32_t draw32()
    {
        s1 = ((s1 & 0xFFFFFFFEu) << 12) ^ (((s1 << 13) ^ s1) >> 19);
        s2 = ((s2 & 0xFFFFFFF8u) << 4) ^ (((s2 << 2) ^ s2) >> 25);
        s3 = ((s3 & 0xFFFFFFF0u) << 17) ^ (((s3 << 3) ^ s3) >> 11);
        return s1 ^ s2 ^ s3;
    }

    // In [0, 1), from all 32 bits of a draw.
    double draw01() { return draw32() * 0x1p-32; }

    // In [0, 1) and in [-1, 1), from the top 23 bits of a draw.
    float drawUnipolar() { return drawInOctave(1.0f) - 1.0f; }
    float drawBipolar() { return drawInOctave(2.0f) - 3.0f; }

    // In 0 .. scale - 1. The scale is wide enough to count every Integer.
    std::int64_t irand(std::int64_t scale) { return std::int64_t(std::floor(double(scale) * draw01())); }

    // In -scale .. scale.
    std::int64_t irand2(std::int64_t scale)
    {
        return std::int64_t(std::floor(double(2 * scale + 1) * draw01() - double(scale)));
    }

    std::int64_t ilinrand(std::int64_t scale)
    {
        const std::int64_t first = irand(scale);
        const std::int64_t second = irand(scale);
        return second < first ? second : first;
    }

    std::int64_t ibilinrand(std::int64_t scale)
    {
        const std::int64_t first = irand(scale);
        return first - irand(scale);
    }

    double linrand(double scale)
    {
        const double first = draw01();
        const double second = draw01();
        return (second < first ? second : first) * scale;
    }

    double bilinrand(double scale)
    {
        const double first = draw01();
        return (first - draw01()) * scale;
    }

    // A bell over -scale .. scale. Sums of three draws are exact, so their order is free.
    double sum3rand(double scale) { return (draw01() + draw01() + draw01() - 1.5) * 0.666666667 * scale; }

    double exprandrng(double lo, double hi) { return lo * std::exp(std::log(hi / lo) * draw01()); }

private:
    // In [low, 2 * low), for a power of two: the draw becomes the fraction bits.
    float drawInOctave(float low)
    {
        constexpr int spareBits = 32 - 23;
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(low) | (draw32() >> spareBits));
    }
};

// The one integer hash. Seeded random sequences and the order of identity collections depend on its
// exact steps.
#pragma once

#include <cstdint>

constexpr std::uint32_t mixBits(std::uint32_t x)
{
    x += ~(x << 15);
    x ^= x >> 10;
    x += x << 3;
    x ^= x >> 6;
    x += ~(x << 11);
    x ^= x >> 16;
    return x;
}

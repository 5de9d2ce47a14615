#pragma once

#include <cstddef>

// The smallest multiple of `step`, a power of two, that is not below `size`.
constexpr size_t roundUpTo(size_t size, size_t step)
{
    return (size + step - 1) & ~(step - 1);
}

// Numbers as big-endian bytes, the order of OSC and of our file formats. Addresses need no alignment.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "only little-endian processors are supported");

// Copies one number and reverses its bytes. Compilers make one instruction of the loop.
template <size_t Size>
inline void copyReversed(void* to, const void* from)
{
    unsigned char bytes[Size];
#pragma GCC unroll 8
    for (size_t i = 0; i < Size; ++i)
        bytes[i] = static_cast<const unsigned char*>(from)[Size - 1 - i];
    std::memcpy(to, bytes, Size);
}

template <class T>
inline T loadBigEndian(const void* bytes)
{
    T value;
    copyReversed<sizeof(T)>(&value, bytes);
    return value;
}

template <class T>
inline void storeBigEndian(void* bytes, T value)
{
    copyReversed<sizeof(T)>(bytes, &value);
}

// The language's two pools. The runtime pool holds all that lives as long as a compiled class
// library; the compile pool draws on it for what lives during one compilation. Both need the
// language lock.
#pragma once

#include "foundation/memory/alloc_pool.h"

#include <cstddef>

inline AllocPool* kro_pool_runtime = nullptr;
inline AllocPool* kro_pool_compile = nullptr;

inline constexpr size_t runtimePoolInitialSize = 2 * 1024 * 1024;
inline constexpr size_t runtimePoolGrowSize = 256 * 1024;

// The C heap never refuses, so this total is what ends runaway allocation before the system does.
inline size_t gRuntimePoolLimit = size_t{4} << 30;

// Makes the pools, which last for the process; a second call changes nothing.
bool kro_init_mem_pools(size_t initialSize = runtimePoolInitialSize, size_t growSize = runtimePoolGrowSize);

// The bytes that the runtime pool holds of the C heap.
size_t runtimePoolBytes();

// Throws the std::runtime_error "Out of memory!\n".
[[noreturn]] void throwOutOfMemory();

// A block of either kind of pool, whose own error becomes "Out of memory!\n".
template <class Pool>
void* allocateOrThrow(Pool& pool, size_t numBytes)
{
    try {
        return pool.Alloc(numBytes);
    } catch (...) {
        throwOutOfMemory();
    }
}

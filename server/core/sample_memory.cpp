#include "server/core/sample_memory.h"

#include "foundation/memory/alignment.h"
#include "foundation/sync/fifo.h"

#include <cstring>

namespace server {

void* AllocResident(size_t bytes)
{
    const size_t rounded = roundUpTo(bytes + 1, kCacheLineSize);
    void* block = std::aligned_alloc(kCacheLineSize, rounded);
    return block ? std::memset(block, 0, rounded) : nullptr;
}

SampleMemory NewSampleMemory(size_t samples)
{
    SampleMemory memory(static_cast<float*>(AllocResident(samples * sizeof(float))));
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* zalloc(size_t count, size_t size)
{
    return count && size ? std::calloc(count, size) : nullptr;
}

} // namespace server

/*
 * Hands out memory that either gets its pages on first use or is made resident by writing zeros
 * over the whole block, so that the page faults happen here. Pool areas of 2 MiB and more are
 * aligned and rounded up to huge pages; smaller ones come from the ordinary allocators.
 */
#include "server/core/sample_memory.h"

#include "foundation/memory/alignment.h"
#include "foundation/sync/fifo.h"

#include <cstring>
#include <sys/mman.h>

namespace server {
namespace {

constexpr size_t kHugePageSize = size_t{2} << 20;

// `size` is a multiple of the huge page size.
void* AllocHugeArea(size_t size)
{
    void* block = std::aligned_alloc(kHugePageSize, size);
    // Only a hint: without huge pages the area works the same.
    if (block)
        madvise(block, size, MADV_HUGEPAGE);
    return block;
}

} // namespace

void* AllocResident(size_t bytes)
{
    // The extra byte keeps the size above zero, so a request for 0 bytes gets one cache line, and
    // null can only mean that memory ran out.
    const size_t rounded = roundUpTo(bytes + 1, kCacheLineSize);
    void* block = std::aligned_alloc(kCacheLineSize, rounded);
    return block ? std::memset(block, 0, rounded) : nullptr;
}

void* AllocPoolArea(size_t bytes)
{
    return bytes < kHugePageSize ? std::malloc(bytes) : AllocHugeArea(roundUpTo(bytes, kHugePageSize));
}

void* AllocResidentPoolArea(size_t bytes)
{
    if (bytes < kHugePageSize)
        return AllocResident(bytes);
    const size_t size = roundUpTo(bytes, kHugePageSize);
    void* block = AllocHugeArea(size);
    return block ? std::memset(block, 0, size) : nullptr;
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
    // A product that overflows makes `calloc` return null as well.
    return count && size ? std::calloc(count, size) : nullptr;
}

} // namespace server

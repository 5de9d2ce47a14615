#include "lang/runtime/memory/pools.h"

#include <cstdlib>
#include <malloc.h>
#include <stdexcept>

namespace {

constexpr size_t compilePoolGrowSize = 64 * 1024;

// The collector's big objects come and go as whole areas of the runtime pool. The C heap keeps what they
// free for the next ones, rather than handing it back to the system and taking fresh pages again, each
// of which costs a fault and a page cleared on its first touch.
constexpr int heapMappingThreshold = 32 << 20;
constexpr int heapKeptFree = 256 << 20;

size_t bytesInAreas = 0;

void* kro_new_area(size_t size)
{
    if (size > gRuntimePoolLimit || bytesInAreas > gRuntimePoolLimit - size)
        return nullptr;
    void* area = std::malloc(size);
    bytesInAreas += malloc_usable_size(area);
    return area;
}

void kro_free_area(void* area)
{
    bytesInAreas -= malloc_usable_size(area);
    std::free(area);
}

void* kro_new_area_from_runtime(size_t size)
{
    return allocateOrThrow(*kro_pool_runtime, size);
}

void kro_free_area_from_runtime(void* area)
{
    kro_pool_runtime->Free(area);
}

} // namespace

bool kro_init_mem_pools(size_t initialSize, size_t growSize)
{
    if (kro_pool_runtime)
        return true;
    mallopt(M_MMAP_THRESHOLD, heapMappingThreshold);
    mallopt(M_TRIM_THRESHOLD, heapKeptFree);
    kro_pool_runtime = new AllocPool(kro_new_area, kro_free_area, initialSize, growSize);
    kro_pool_compile =
        new AllocPool(kro_new_area_from_runtime, kro_free_area_from_runtime, 0, compilePoolGrowSize);
    return true;
}

size_t runtimePoolBytes()
{
    return bytesInAreas;
}

void throwOutOfMemory()
{
    throw std::runtime_error("Out of memory!\n");
}

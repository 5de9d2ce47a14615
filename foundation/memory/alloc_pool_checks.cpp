// The pool's debugging aids: no ordinary operation calls them.
#include "foundation/memory/alloc_pool.h"

#include <algorithm>

// The fill runs over `next` and `prev`, so a chunk still linked in a bin would lose its place in
// the list.
void AllocPool::DoGarbageFill(AllocChunk* chunk)
{
    DoGarbageFill(chunk, chunk->Size() - AllocChunk::kHeaderSize);
}

void AllocPool::DoGarbageFill(AllocChunk* chunk, size_t byteCount)
{
    constexpr uint32_t kGarbage = 0xA3A56955;
    unpoisonMemory(chunk->Payload(), byteCount);
    // Only whole words are written: a count of 10 fills 8 bytes and leaves the last 2 as they
    // were.
    std::fill_n(static_cast<uint32_t*>(chunk->Payload()), byteCount / sizeof kGarbage, kGarbage);
}

bool AllocPool::DoCheckPool() const
{
    // The areas form a ring, so the walk stops on coming back to `currentArea`; a pool without
    // areas skips it.
    for (AllocArea* area = currentArea; area; area = area->next == currentArea ? nullptr : area->next) {
        if (!DoCheckArea(area))
            return false;
    }
    for (int bin = 0; bin < kNumBins; ++bin) {
        if (!DoCheckBin(bin))
            return false;
    }
    return true;
}

bool AllocPool::DoCheckBin(int bin) const
{
    const AllocChunk* head = &bins[bin];
    size_t limit = SIZE_MAX;
    for (AllocChunk* chunk = head->next; chunk != head; chunk = chunk->next) {
        // Sizes may repeat but never rise along the list.
        if (!DoCheckFreeChunk(chunk) || BinIndex(chunk->Size()) != bin || chunk->Size() > limit)
            return false;
        limit = chunk->Size();
    }
    return BinIsMarked(bin) == (head->next != head);
}

bool AllocPool::DoCheckArea(AllocArea* area)
{
    size_t total = 0;
    for (AllocChunk* chunk = area->FirstChunk(); chunk->Size() != 0; chunk = chunk->NextChunk()) {
        total += chunk->Size();
        // The total is tested first, so a size that overruns the area fails before the chunk's
        // neighbour is read.
        if (total > area->size || !(chunk->InUse() ? DoCheckInUseChunk(chunk) : DoCheckFreeChunk(chunk)))
            return false;
    }
    return total == area->size;
}

bool AllocPool::DoCheckChunk(AllocChunk* chunk)
{
    // Both words carry the in-use bit, so this compares state as well as size.
    return chunk->Size() >= AllocChunk::kMinSize && chunk->Size() % AllocChunk::kHeaderSize == 0
           && chunk->NextChunk()->prevChunkSize == chunk->size;
}

bool AllocPool::DoCheckFreeChunk(AllocChunk* chunk)
{
    // A free neighbour would have been merged; the fenceposts count as in use, so chunks at either
    // end pass too.
    const bool merged = chunk->PrevInUse() && chunk->NextChunk()->InUse();
    return DoCheckChunk(chunk) && !chunk->InUse() && merged && chunk->next->prev == chunk
           && chunk->prev->next == chunk;
}

bool AllocPool::DoCheckInUseChunk(AllocChunk* chunk)
{
    return DoCheckChunk(chunk) && chunk->InUse();
}

bool AllocPool::DoCheckAllocedChunk(AllocChunk* chunk, size_t bytes)
{
    // A 32-byte chunk holds at most 16 bytes, so a request for 20 needs one of 48.
    return DoCheckInUseChunk(chunk) && chunk->Size() - AllocChunk::kHeaderSize >= bytes;
}

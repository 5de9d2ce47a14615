#include "foundation/memory/alloc_pool.h"

#include "foundation/memory/alignment.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kAlignment = 16;
constexpr size_t kHeaderSize = AllocChunk::kHeaderSize;
constexpr size_t kFencepost = AllocChunk::kInUse; // the size word of an empty chunk in use
constexpr size_t kAreaOverhead = kAlignment + sizeof(AllocArea) + kHeaderSize;

constexpr int kFirstSortedBin = 64;
constexpr size_t kLargestExactSize = 1023;
constexpr size_t kLargestRangedSize = 0x3FFFF;

[[noreturn]] void throwPoolFull()
{
    throw std::runtime_error("alloc failed, increase server's memory allocation (e.g. via ServerOptions)");
}

size_t chunkSizeFor(size_t bytes)
{
    const size_t limited = std::min(bytes, AllocPool::kMaxRequest);
    return std::max(AllocChunk::kMinSize, roundUpTo(limited + kHeaderSize, kAlignment));
}

size_t usableAreaSize(size_t size)
{
    return size
               ? std::max(AllocChunk::kMinSize, roundUpTo(std::min(size, AllocPool::kMaxRequest), kAlignment))
               : 0;
}

// Makes the whole area one free chunk, which is in no bin yet.
AllocChunk* resetArea(AllocArea* area)
{
    AllocChunk* chunk = area->FirstChunk();
    poisonMemory(chunk, area->size + kHeaderSize);
    chunk->prevChunkSize = kFencepost;
    chunk->Mark(area->size, false);
    chunk->NextChunk()->size = kFencepost;
    return chunk;
}

// Leaves exactly the bytes that were asked for accessible.
void* exposePayload(AllocChunk* chunk, size_t bytes)
{
    poisonMemory(chunk, chunk->Size());
    unpoisonMemory(chunk->Payload(), bytes);
    return chunk->Payload();
}

void movePayload(void* to, AllocChunk* from, size_t bytes)
{
    unpoisonMemory(from->Payload(), bytes);
    unpoisonMemory(to, bytes);
    std::memmove(to, from->Payload(), bytes);
}

} // namespace

AllocPool::AllocPool(AreaAllocFunc allocFunc, AreaFreeFunc freeFunc, size_t initialSize, size_t growthSize)
    : areaAllocFunc(allocFunc),
      areaFreeFunc(freeFunc),
      initialAreaSize(usableAreaSize(initialSize)),
      growthAreaSize(usableAreaSize(growthSize))
{
    InitBins();
    InitAlloc();
}

AllocPool::~AllocPool()
{
    FreeAll();
}

void AllocPool::InitBins()
{
    for (AllocChunk& bin : bins) {
        bin.next = &bin;
        bin.prev = &bin;
    }
    std::ranges::fill(binBitmap, 0u);
}

void AllocPool::InitAlloc()
{
    if (initialAreaSize)
        LinkFree(NewArea(initialAreaSize)->FirstChunk());
}

AllocArea* AllocPool::NewArea(size_t size)
{
    void* raw = size < kMaxRequest ? areaAllocFunc(size + kAreaOverhead) : nullptr;
    if (!raw)
        throw std::runtime_error("Could not allocate new area");

    auto* area = reinterpret_cast<AllocArea*>(roundUpTo(reinterpret_cast<uintptr_t>(raw), kAlignment));
    *area = {.next = area, .prev = area, .size = size, .rawBlock = raw};
    if (currentArea) {
        area->prev = currentArea;
        area->next = currentArea->next;
        area->next->prev = area;
        currentArea->next = area;
    }
    currentArea = area;
    resetArea(area);
    return area;
}

void AllocPool::FreeArea(AllocChunk* firstChunk)
{
    ReleaseArea(reinterpret_cast<AllocArea*>(firstChunk) - 1);
}

void AllocPool::ReleaseArea(AllocArea* area)
{
    currentArea = area->prev == area ? nullptr : area->prev;
    area->prev->next = area->next;
    area->next->prev = area->prev;
    unpoisonMemory(area->FirstChunk(), area->size + kHeaderSize);
    areaFreeFunc(area->rawBlock);
}

size_t AllocPool::NextAreaSize(size_t chunkSize) const
{
    if (growthAreaSize)
        return std::max(chunkSize, growthAreaSize);
    if (currentArea || chunkSize > initialAreaSize)
        throwPoolFull();
    return initialAreaSize;
}

// One bin for each small size, then eight for each power of two.
int AllocPool::BinIndex(size_t chunkSize)
{
    if (chunkSize <= kLargestExactSize)
        return static_cast<int>(chunkSize / kAlignment);
    if (chunkSize > kLargestRangedSize)
        return kNumBins - 1;
    const int shift = static_cast<int>(std::bit_width(chunkSize)) - 4;
    return static_cast<int>(chunkSize >> shift) + 8 * shift;
}

void AllocPool::LinkFree(AllocChunk* chunk)
{
    const int bin = BinIndex(chunk->Size());
    AllocChunk* follower = bins[bin].next;
    if (bin >= kFirstSortedBin) {
        while (follower != &bins[bin] && follower->Size() > chunk->Size())
            follower = follower->next;
    }
    chunk->next = follower;
    chunk->prev = follower->prev;
    follower->prev->next = chunk;
    follower->prev = chunk;
    binBitmap[bin / kBinsPerWord] |= 1u << (bin % kBinsPerWord);
}

void AllocPool::UnlinkFree(AllocChunk* chunk)
{
    AllocChunk* before = chunk->prev;
    AllocChunk* after = chunk->next;
    before->next = after;
    after->prev = before;
    if (before == after) { // only the head is left
        const auto bin = before - bins;
        binBitmap[bin / kBinsPerWord] &= ~(1u << (bin % kBinsPerWord));
    }
}

bool AllocPool::BinIsMarked(int bin) const
{
    return binBitmap[bin / kBinsPerWord] >> (bin % kBinsPerWord) & 1;
}

int AllocPool::NextFullBin(int bin) const
{
    while (bin < kNumBins) {
        if (const uint32_t bits = binBitmap[bin / kBinsPerWord] >> (bin % kBinsPerWord))
            return bin + std::countr_zero(bits);
        bin += kBinsPerWord - bin % kBinsPerWord;
    }
    return -1;
}

// Bins are searched from the back: that finds the smallest chunk, and of equal ones the first freed.
AllocChunk* AllocPool::BestFit(size_t chunkSize)
{
    for (int bin = NextFullBin(BinIndex(chunkSize)); bin >= 0; bin = NextFullBin(bin + 1)) {
        for (AllocChunk* chunk = bins[bin].prev; chunk != &bins[bin]; chunk = chunk->prev) {
            if (chunk->Size() >= chunkSize)
                return chunk;
        }
    }
    return nullptr;
}

// Takes what is needed from the front of an unlinked free chunk.
void* AllocPool::HandOut(AllocChunk* chunk, size_t bytes)
{
    const size_t needed = chunkSizeFor(bytes);
    const size_t excess = chunk->Size() - needed;
    if (excess < AllocChunk::kMinSize) {
        chunk->Mark(chunk->Size(), true);
    } else {
        chunk->Mark(needed, true);
        chunk->NextChunk()->Mark(excess, false);
        LinkFree(chunk->NextChunk());
    }
    return exposePayload(chunk, bytes);
}

void* AllocPool::TryAlloc(size_t bytes)
{
    AllocChunk* chunk = BestFit(chunkSizeFor(bytes));
    if (!chunk)
        return nullptr;
    UnlinkFree(chunk);
    return HandOut(chunk, bytes);
}

void* AllocPool::Alloc(size_t bytes)
{
    if (void* block = TryAlloc(bytes))
        return block;
    return HandOut(NewArea(NextAreaSize(chunkSizeFor(bytes)))->FirstChunk(), bytes);
}

void AllocPool::Free(void* block)
{
    if (!block)
        return;
    AllocChunk* chunk = AllocChunk::OfPayload(block);
    AllocChunk* following = chunk->NextChunk();
    size_t size = chunk->Size();
    poisonMemory(chunk, size);
    if (!chunk->PrevInUse()) {
        chunk = chunk->PrevChunk();
        UnlinkFree(chunk);
        size += chunk->Size();
    }
    if (!following->InUse()) {
        UnlinkFree(following);
        size += following->Size();
    }
    chunk->Mark(size, false);

    if (growthAreaSize && chunk->prevChunkSize == kFencepost && chunk->NextChunk()->size == kFencepost)
        FreeArea(chunk);
    else
        LinkFree(chunk);
}

// Absorbs free neighbours until the chunk has `chunkSize` bytes; null, with nothing changed, if they are too
// small.
AllocChunk* AllocPool::GrowInPlace(AllocChunk* chunk, size_t chunkSize)
{
    AllocChunk* following = chunk->NextChunk();
    const size_t after = following->InUse() ? 0 : following->Size();
    const bool movesDown = chunk->Size() + after < chunkSize;
    const size_t before = movesDown && !chunk->PrevInUse() ? chunk->PrevChunk()->Size() : 0;
    const size_t total = before + chunk->Size() + after;
    if (total < chunkSize)
        return nullptr;

    if (after)
        UnlinkFree(following);
    if (before) {
        AllocChunk* preceding = chunk->PrevChunk();
        UnlinkFree(preceding);
        movePayload(preceding->Payload(), chunk, chunk->Size() - kHeaderSize);
        chunk = preceding;
    }
    chunk->Mark(total, true);
    return chunk;
}

void AllocPool::Trim(AllocChunk* chunk, size_t chunkSize)
{
    const size_t excess = chunk->Size() - chunkSize;
    if (excess < AllocChunk::kMinSize)
        return;
    chunk->Mark(chunkSize, true);
    chunk->NextChunk()->Mark(excess, true);
    Free(chunk->NextChunk()->Payload());
}

void* AllocPool::Realloc(void* block, size_t bytes)
{
    if (!block)
        return Alloc(bytes);
    AllocChunk* chunk = AllocChunk::OfPayload(block);
    const size_t needed = chunkSizeFor(bytes);
    if (AllocChunk* kept = needed <= chunk->Size() ? chunk : GrowInPlace(chunk, needed)) {
        Trim(kept, needed);
        return exposePayload(kept, bytes);
    }
    void* moved = Alloc(bytes);
    movePayload(moved, chunk, chunk->Size() - kHeaderSize);
    Free(block);
    return moved;
}

void AllocPool::FreeAll()
{
    while (currentArea)
        ReleaseArea(currentArea);
    InitBins();
}

void AllocPool::FreeAllInternal()
{
    InitBins();
    for (AllocArea* area = currentArea; area; area = area->next == currentArea ? nullptr : area->next)
        LinkFree(resetArea(area));
}

void AllocPool::Reinit()
{
    FreeAll();
    InitAlloc();
}

size_t AllocPool::TotalFree() const
{
    size_t total = 0;
    for (const AllocChunk& bin : bins) {
        for (const AllocChunk* chunk = bin.next; chunk != &bin; chunk = chunk->next)
            total += chunk->Size();
    }
    return total;
}

size_t AllocPool::LargestFreeChunk() const
{
    for (int bin = kNumBins - 1; bin >= 0; --bin) {
        if (BinIsMarked(bin))
            return bins[bin].next->Size();
    }
    return 0;
}

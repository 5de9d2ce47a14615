// The general-purpose allocator. It carves 16-byte-aligned blocks from large areas, keeps the free pieces
// in 128 size bins and merges neighbours on release. A pool either grows by further areas or is fixed,
// which is what lets the audio thread allocate without asking the system. It takes no lock: its owner
// serialises the calls.
#pragma once

#include "foundation/memory/poison.h"

#include <cstddef>
#include <cstdint>

// What begins every piece of an area. Bit 0 of either size says that the chunk it describes is in use.
struct AllocChunk {
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kMinSize = 32;
    static constexpr size_t kInUse = 1;

    PoisonedWord<size_t> prevChunkSize;
    PoisonedWord<size_t> size; // with the header
    // The links of a bin's circular list. They lie in the payload, so only a free chunk has them.
    PoisonedWord<AllocChunk*> next;
    PoisonedWord<AllocChunk*> prev;

    static AllocChunk* At(void* base, ptrdiff_t offset);
    static AllocChunk* OfPayload(void* payload);
    void* Payload() { return reinterpret_cast<char*>(this) + kHeaderSize; }
    size_t Size() const { return size & ~kInUse; }
    bool InUse() const { return size & kInUse; }
    bool PrevInUse() const { return prevChunkSize & kInUse; }
    AllocChunk* NextChunk();
    AllocChunk* PrevChunk();
    // Records the size and the state here and in the chunk that follows.
    void Mark(size_t newSize, bool inUse);
};

// The header of an area. The chunks follow it, between two fenceposts that look like chunks in use.
struct AllocArea {
    AllocArea* next;
    AllocArea* prev;
    size_t size; // of all its chunks
    void* rawBlock;

    AllocChunk* FirstChunk() { return reinterpret_cast<AllocChunk*>(this + 1); }
};

class AllocPool {
public:
    using AreaAllocFunc = void* (*)(size_t);
    using AreaFreeFunc = void (*)(void*);

    // An initial size of 0 takes no area yet. A growth size of 0 makes the pool fixed.
    AllocPool(AreaAllocFunc allocFunc, AreaFreeFunc freeFunc, size_t initialSize, size_t growthSize);
    ~AllocPool();
    AllocPool(const AllocPool&) = delete;
    AllocPool& operator=(const AllocPool&) = delete;

    // Never null: exhaustion throws std::runtime_error.
    void* Alloc(size_t bytes);
    void* Realloc(void* block, size_t bytes);
    // Null when `Alloc` would need another area. Unlike throwing, this never asks the system for memory.
    void* TryAlloc(size_t bytes);
    void Free(void* block);

    // Gives every area back.
    void FreeAll();
    // Frees every block and keeps the areas.
    void FreeAllInternal();
    // Gives every area back and takes a new first one.
    void Reinit();

    // Both count whole chunks, with their headers.
    size_t TotalFree() const;
    size_t LargestFreeChunk() const;

    // Debugging aids. The checks answer whether the pool's invariants hold.
    static void DoGarbageFill(AllocChunk* chunk);
    static void DoGarbageFill(AllocChunk* chunk, size_t byteCount);
    bool DoCheckPool() const;
    bool DoCheckBin(int bin) const;
    static bool DoCheckArea(AllocArea* area);
    static bool DoCheckChunk(AllocChunk* chunk);
    static bool DoCheckFreeChunk(AllocChunk* chunk);
    static bool DoCheckInUseChunk(AllocChunk* chunk);
    static bool DoCheckAllocedChunk(AllocChunk* chunk, size_t bytes);

    static int BinIndex(size_t chunkSize);

    // Larger requests count as exhaustion, so that no sum of sizes can wrap.
    static constexpr size_t kMaxRequest = SIZE_MAX / 4;

private:
    static constexpr int kNumBins = 128;
    static constexpr int kBinsPerWord = 32;

    void InitBins();
    void InitAlloc();
    AllocArea* NewArea(size_t size);
    void FreeArea(AllocChunk* firstChunk);
    void ReleaseArea(AllocArea* area);
    size_t NextAreaSize(size_t chunkSize) const;
    void LinkFree(AllocChunk* chunk);
    void UnlinkFree(AllocChunk* chunk);
    bool BinIsMarked(int bin) const;
    int NextFullBin(int bin) const;
    AllocChunk* BestFit(size_t chunkSize);
    void* HandOut(AllocChunk* chunk, size_t bytes);
    AllocChunk* GrowInPlace(AllocChunk* chunk, size_t chunkSize);
    void Trim(AllocChunk* chunk, size_t chunkSize);

    AllocChunk bins[kNumBins]; // list heads; the bins for ranges of sizes are sorted, largest first
    AllocArea* currentArea = nullptr;
    AreaAllocFunc areaAllocFunc;
    AreaFreeFunc areaFreeFunc;
    size_t initialAreaSize;
    size_t growthAreaSize;
    uint32_t binBitmap[kNumBins / kBinsPerWord];
};

inline AllocChunk* AllocChunk::At(void* base, ptrdiff_t offset)
{
    return reinterpret_cast<AllocChunk*>(static_cast<char*>(base) + offset);
}

inline AllocChunk* AllocChunk::OfPayload(void* payload)
{
    return At(payload, -static_cast<ptrdiff_t>(kHeaderSize));
}

inline AllocChunk* AllocChunk::NextChunk()
{
    return At(this, static_cast<ptrdiff_t>(Size()));
}

inline AllocChunk* AllocChunk::PrevChunk()
{
    return At(this, -static_cast<ptrdiff_t>(prevChunkSize & ~kInUse));
}

inline void AllocChunk::Mark(size_t newSize, bool inUse)
{
    size = newSize | (inUse ? kInUse : 0);
    NextChunk()->prevChunkSize = size;
}

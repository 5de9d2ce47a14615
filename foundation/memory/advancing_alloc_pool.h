// A bump allocator for many small objects that die together. It carves 16-byte-aligned blocks off large
// chunks of an AllocPool and gives them all back at once. A large request gets a block of its own.
#pragma once

#include "foundation/memory/alignment.h"
#include "foundation/memory/alloc_pool.h"

// Throws std::runtime_error for null.
void FailNil(const void* pointer);

class AdvancingAllocPool {
public:
    AdvancingAllocPool() = default;
    ~AdvancingAllocPool() { FreeAll(); }
    AdvancingAllocPool(const AdvancingAllocPool&) = delete;
    AdvancingAllocPool& operator=(const AdvancingAllocPool&) = delete;

    // Forgets whatever the pool held, without releasing it, and takes the first chunk.
    // The threshold must not exceed either chunk size.
    void Init(AllocPool* pool, size_t initialSize, size_t growthSize, size_t threshold);

    // Never null: exhaustion throws.
    void* Alloc(size_t bytes);
    void FreeAll();
    bool SanityCheck() const;

private:
    static constexpr size_t kAlignment = 16;

    // The header of a chunk or of a large block.
    struct Block {
        Block* next;
        size_t size;

        char* space() { return reinterpret_cast<char*>(this + 1); }
    };

    Block* NewBlock(size_t size, Block* next);
    void AddChunk(size_t size);
    void* AllocBig(size_t size);

    AllocPool* allocPool = nullptr;
    size_t initialChunkSize = 0;
    size_t growthChunkSize = 0;
    size_t usedInChunk = 0;
    size_t bigThreshold = 0;
    Block* chunkList = nullptr;
    Block* bigBlockList = nullptr;
};

inline void* AdvancingAllocPool::Alloc(size_t bytes)
{
    const size_t size =
        roundUpTo(bytes < AllocPool::kMaxRequest ? bytes : AllocPool::kMaxRequest, kAlignment);
    void* block;
    if (size >= bigThreshold) {
        block = AllocBig(size);
    } else {
        if (!chunkList)
            AddChunk(initialChunkSize);
        else if (chunkList->size < usedInChunk + size)
            AddChunk(growthChunkSize);
        block = chunkList->space() + usedInChunk;
        usedInChunk += size;
    }
    unpoisonMemory(block, bytes);
    return block;
}

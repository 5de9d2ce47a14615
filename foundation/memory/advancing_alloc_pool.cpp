#include "foundation/memory/advancing_alloc_pool.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

void FailNil(const void* pointer)
{
    if (!pointer)
        throw std::runtime_error("alloc failed");
}

void AdvancingAllocPool::Init(AllocPool* pool, size_t initialSize, size_t growthSize, size_t threshold)
{
    allocPool = pool;
    initialChunkSize = initialSize;
    growthChunkSize = growthSize;
    bigThreshold = threshold;
    chunkList = bigBlockList = nullptr;
    AddChunk(initialChunkSize);
}

AdvancingAllocPool::Block* AdvancingAllocPool::NewBlock(size_t size, Block* next)
{
    auto* block = static_cast<Block*>(allocPool->Alloc(sizeof(Block) + size));
    FailNil(block);
    *block = {next, size};
    poisonMemory(block->space(), size);
    return block;
}

void AdvancingAllocPool::AddChunk(size_t size)
{
    chunkList = NewBlock(size, chunkList);
    usedInChunk = 0;
}

void* AdvancingAllocPool::AllocBig(size_t size)
{
    bigBlockList = NewBlock(size, bigBlockList);
    return bigBlockList->space();
}

void AdvancingAllocPool::FreeAll()
{
    while (chunkList)
        allocPool->Free(std::exchange(chunkList, chunkList->next));
    while (bigBlockList)
        allocPool->Free(std::exchange(bigBlockList, bigBlockList->next));
    usedInChunk = 0;
}

bool AdvancingAllocPool::SanityCheck() const
{
    for (Block* list : {chunkList, bigBlockList}) {
        for (Block* block = list; block; block = block->next) {
            if (!AllocPool::DoCheckInUseChunk(AllocChunk::OfPayload(block)))
                return false;
        }
    }
    return true;
}

/*
 * Checks two allocators, one that manages areas taken through callbacks and one that carves blocks
 * out of chunks from the first. The callbacks count the areas in use, which shows when a pool
 * takes one or gives it back. Most tests work with exact sizes, so a change to a header or to
 * rounding shows up here; one runs random calls and checks contents and the pool's own invariants
 * after each step.
 */
#include "foundation/memory/advancing_alloc_pool.h"
#include "foundation/memory/alloc_pool.h"

#include <algorithm>
#include <cstring>
#include <gmock/gmock.h>
#include <random>

using testing::StartsWith;
using testing::ThrowsMessage;

namespace {

int gLiveAreas = 0;

// Areas are misaligned on purpose.
void* takeArea(size_t size)
{
    ++gLiveAreas;
    // The spare byte makes room for the shift, which the release must undo before it frees.
    return static_cast<char*>(std::malloc(size + 1)) + 1;
}

void releaseArea(void* area)
{
    --gLiveAreas;
    std::free(static_cast<char*>(area) - 1);
}

TEST(AllocPool, ChargesWholeChunksAndBinsThemBySize)
{
    AllocPool pool(takeArea, releaseArea, 4096, 0);
    // A chunk is the request and 16 bytes, rounded up to 16 and at least 32: 17 gives 33 and so
    // 48.
    for (const auto& [request, chunk] : {std::pair{0, 32}, {16, 32}, {17, 48}, {1000, 1024}}) {
        const size_t before = pool.TotalFree();
        pool.Alloc(request);
        EXPECT_EQ(before - pool.TotalFree(), chunk);
    }
    // Bins are 16 bytes wide below 1024; above, each doubling has eight, so 2048 is 64 + 8. The
    // last one, 127, takes all that is larger.
    for (const auto& [size, bin] :
         {std::pair{1008, 63}, {1040, 64}, {2032, 71}, {2048, 72}, {1 << 17, 120}, {1 << 18, 127}})
        EXPECT_EQ(AllocPool::BinIndex(size), bin);
}

TEST(AllocPool, FixedPoolThrowsWhenFullAndStaysUsable)
{
    AllocPool pool(takeArea, releaseArea, 1024, 0);
    // 1009 and its 16 bytes are one too many; the other two would wrap to a small size if they
    // were rounded up unchecked.
    for (const size_t request : {size_t(1009), SIZE_MAX - 20, SIZE_MAX})
        EXPECT_THAT([&] { pool.Alloc(request); },
                    ThrowsMessage<std::runtime_error>(StartsWith("alloc failed, ")));
    void* all = pool.Alloc(1008);
    EXPECT_EQ(pool.LargestFreeChunk(), 0);
    EXPECT_EQ(pool.TryAlloc(1), nullptr);
    // A failed call leaves the old block valid, so it can still be freed below.
    EXPECT_THROW(pool.Realloc(all, SIZE_MAX), std::runtime_error);
    pool.Free(all);
    EXPECT_EQ(pool.LargestFreeChunk(), 1024);

    pool.FreeAll();
    EXPECT_EQ(gLiveAreas, 0);
    EXPECT_NE(pool.Alloc(1008), nullptr);
}

TEST(AllocPool, GrowingPoolTakesAndReturnsAreas)
{
    AllocPool pool(takeArea, releaseArea, 0, 1024);
    pool.Alloc(100);
    // More than the growth size gets an area of its own, which goes back as soon as the block is
    // freed.
    void* large = pool.Alloc(5000);
    pool.Alloc(1008);
    EXPECT_EQ(gLiveAreas, 3);
    pool.Free(large);
    EXPECT_EQ(gLiveAreas, 2);
    EXPECT_THROW(pool.Alloc(SIZE_MAX - 40), std::runtime_error);
    // This frees the blocks but keeps the two areas of 1024.
    pool.FreeAllInternal();
    EXPECT_EQ(pool.TotalFree(), 2048);
    EXPECT_TRUE(pool.DoCheckPool());
}

TEST(AllocPool, ReallocUsesFreeNeighbours)
{
    AllocPool pool(takeArea, releaseArea, 4096, 0);
    void* first = pool.Alloc(64);
    void* middle = std::strcpy(static_cast<char*>(pool.Alloc(64)), "kept");
    void* third = pool.Alloc(64);
    // Keeps the third block apart from the free rest of the area, so that only 80 bytes are gained
    // there.
    pool.Alloc(64);
    pool.Free(first);
    pool.Free(third);
    EXPECT_EQ(pool.Realloc(middle, 16), middle);
    // 144 and 16 make 160, just this chunk and the free one behind it. The 240 needed next take
    // the one in front too, so the contents move down.
    EXPECT_EQ(pool.Realloc(middle, 144), middle);
    EXPECT_EQ(pool.Realloc(middle, 224), first);
    EXPECT_STREQ(static_cast<char*>(first), "kept");
}

TEST(AllocPool, RandomUseKeepsContentsAndInvariants)
{
    struct Block {
        char* bytes = nullptr;
        size_t size = 0;
    };
    for (const size_t growth : {0, 8192}) {
        AllocPool pool(takeArea, releaseArea, growth ? growth : 1 << 20, growth);
        std::minstd_rand random;
        Block blocks[64];
        for (int step = 0; step < 5000; ++step) {
            // The index is also the byte that fills the block, so bytes from another block would
            // show.
            const char owner = char(random() % std::size(blocks));
            Block& block = blocks[int(owner)];
            // Clearing the entry makes the call below start from null with nothing to keep, as a
            // new allocation.
            if (random() % 3 == 0)
                pool.Free(std::exchange(block, {}).bytes);
            const size_t size = random() % (random() % 4 ? 300 : 12000);
            const size_t kept = std::min(size, block.size);
            block = {static_cast<char*>(pool.Realloc(block.bytes, size)), size};
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block.bytes) % 16, 0);
            ASSERT_EQ(std::count(block.bytes, block.bytes + kept, owner), kept);
            std::memset(block.bytes, owner, size);
            ASSERT_TRUE(pool.DoCheckPool());
        }
        for (const Block& block : blocks)
            pool.Free(block.bytes);
        // Once all is freed, the fixed pool is one chunk again and the growing one has given its
        // areas back.
        EXPECT_EQ(pool.LargestFreeChunk(), growth ? 0 : 1 << 20);
    }
}

TEST(AdvancingAllocPool, CarvesChunksAndGivesEverythingBack)
{
    AllocPool source(takeArea, releaseArea, 1 << 16, 0);
    AdvancingAllocPool pool;
    pool.Init(&source, 256, 512, 128);
    char* start = static_cast<char*>(pool.Alloc(0));
    // A size of 0 takes no room, so the next block starts at the same place.
    EXPECT_EQ(pool.Alloc(1), start);
    EXPECT_EQ(pool.Alloc(112), start + 16);
    // 113 rounds up to 128, which gets a chunk of its own though 128 bytes are left here; the next
    // call shows that this chunk stays in use.
    EXPECT_NE(pool.Alloc(113), start + 128);
    EXPECT_EQ(pool.Alloc(112), start + 128);
    // 240 bytes are used, and 32 more would pass the chunk's 256.
    EXPECT_NE(pool.Alloc(32), start + 240);
    EXPECT_THROW(pool.Alloc(SIZE_MAX - 3), std::runtime_error);
    EXPECT_TRUE(pool.SanityCheck());

    pool.FreeAll();
    EXPECT_EQ(source.TotalFree(), 1 << 16);
    EXPECT_NE(pool.Alloc(1), nullptr);
}

#ifdef QZ_ADDRESS_SANITIZER
TEST(Pools, ShowTheSanitizerWhatIsNotHandedOut)
{
    AllocPool pool(takeArea, releaseArea, 4096, 0);
    char* block = static_cast<char*>(pool.Alloc(20));
    EXPECT_TRUE(__asan_address_is_poisoned(block - 1));
    // The bytes between the 20 asked for and the end of the chunk are off limits too.
    EXPECT_TRUE(__asan_address_is_poisoned(block + 20));
    pool.Free(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));

    AdvancingAllocPool advancing;
    advancing.Init(&pool, 256, 256, 128);
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(advancing.Alloc(20)) + 20));
}
#endif

} // namespace

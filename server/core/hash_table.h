// The server's registries: open-addressing tables of pointers to records that carry their own key and
// hash. A table is at most half full and is probed linearly. It does not own its records and takes no lock.
#pragma once

#include "server/core/packed_name.h"
#include "server/plugin_api/node.h"

#include <bit>
#include <new>
#include <span>
#include <utility>

namespace server {

// The system allocator, in the shape of a pool.
struct Malloc {
    void* Alloc(size_t bytes) { return ::operator new(bytes); }
    void Free(void* block) { ::operator delete(block); }
};
inline Malloc gMalloc;

inline const QZ_NamedObj& GetKey(const QZ_NamedObj& record)
{
    return record;
}

inline int32_t GetHash(const QZ_NamedObj& record)
{
    return record.mHash;
}

inline int32_t GetKey(const Node& node)
{
    return node.mID;
}

inline int32_t GetHash(const Node& node)
{
    return node.mHash;
}

inline int32_t GetHash(int32_t id)
{
    return Hash(id);
}

enum class Growth { fixed, doubles };

template <class Record, class Key, class Allocator>
class ProbingTable {
public:
    ProbingTable(Allocator& allocator, size_t capacity, Growth growth)
        : mAllocator(allocator),
          mCapacity(capacity),
          mGrowth(growth),
          mSlots(NewSlots(std::bit_ceil(2 * capacity)))
    {
    }
    ~ProbingTable() { mAllocator.Free(mSlots.data()); }
    ProbingTable(const ProbingTable&) = delete;
    ProbingTable& operator=(const ProbingTable&) = delete;

    size_t Count() const { return mCount; }
    size_t Capacity() const { return mCapacity; }
    // Empty slots are null.
    std::span<Record* const> Slots() const { return mSlots; }

    Record* Get(const Key& key) const { return mSlots[Probe(key, GetHash(key))]; }

    // False when another record has the key, or the table is fixed and full.
    bool Add(Record* record)
    {
        if (mCount == mCapacity) {
            if (mGrowth == Growth::fixed)
                return false;
            Grow();
        }
        Record*& slot = mSlots[Probe(*record)];
        if (!slot) {
            slot = record;
            ++mCount;
        }
        return slot == record;
    }

    // False when this very record is not in the table.
    bool Remove(const Record* record)
    {
        size_t hole = Probe(*record);
        if (mSlots[hole] != record)
            return false;
        mSlots[hole] = nullptr;
        // A record further on in the cluster moves up if the hole would cut it off from its hash.
        for (size_t slot = Next(hole); mSlots[slot]; slot = Next(slot)) {
            if (Probe(*mSlots[slot]) == hole) {
                std::swap(mSlots[hole], mSlots[slot]);
                hole = slot;
            }
        }
        --mCount;
        return true;
    }

    void Clear()
    {
        std::fill(mSlots.begin(), mSlots.end(), nullptr);
        mCount = 0;
    }

private:
    static constexpr size_t kMinGrownSlots = 32;

    size_t Next(size_t slot) const { return (slot + 1) & (mSlots.size() - 1); }
    size_t Probe(const Record& record) const { return Probe(GetKey(record), GetHash(record)); }

    // The slot that holds the key, or the empty one where it belongs.
    size_t Probe(const Key& key, int32_t hash) const
    {
        size_t slot = static_cast<uint32_t>(hash) & (mSlots.size() - 1);
        while (mSlots[slot] && !(GetKey(*mSlots[slot]) == key))
            slot = Next(slot);
        return slot;
    }

    std::span<Record*> NewSlots(size_t count)
    {
        auto* slots = static_cast<Record**>(mAllocator.Alloc(count * sizeof(Record*)));
        std::fill_n(slots, count, nullptr);
        return {slots, count};
    }

    void Grow()
    {
        const auto old = std::exchange(mSlots, NewSlots(std::max(2 * mSlots.size(), kMinGrownSlots)));
        mCapacity = mSlots.size() / 2;
        for (Record* record : old) {
            if (record)
                mSlots[Probe(*record)] = record;
        }
        mAllocator.Free(old.data());
    }

    Allocator& mAllocator;
    size_t mCount = 0;
    size_t mCapacity;
    Growth mGrowth;
    std::span<Record*> mSlots;
};

template <class Record, class Allocator = Malloc>
using HashTable = ProbingTable<Record, QZ_NamedObj, Allocator>;

template <class Record, class Allocator>
using IntHashTable = ProbingTable<Record, int32_t, Allocator>;

} // namespace server

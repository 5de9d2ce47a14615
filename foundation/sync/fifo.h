// A lock-free ring between one producer and one consumer. It holds N - 1 items.
#pragma once

#include <atomic>
#include <cstddef>

// Indexes that different threads write are kept this far apart.
inline constexpr size_t kCacheLineSize = 64;

template <class T, int N>
class QZ_FIFO {
    static_assert(N > 1 && (N & (N - 1)) == 0, "the size must be a power of two");

public:
    // The producer's. False when the ring is full.
    bool Put(const T& value)
    {
        const int next = (writeIndex.load(std::memory_order_relaxed) + 1) & mask;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        items[next] = value;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // The producer's: how many items `Put` takes now, at least.
    int Room() const
    {
        return (readIndex.load(std::memory_order_acquire) - writeIndex.load(std::memory_order_relaxed) - 1)
               & mask;
    }

    // The consumer's.
    bool HasData() const
    {
        return readIndex.load(std::memory_order_relaxed) != writeIndex.load(std::memory_order_acquire);
    }

    // The consumer's, and only after `HasData`.
    T Get()
    {
        const int next = (readIndex.load(std::memory_order_relaxed) + 1) & mask;
        T value = items[next];
        readIndex.store(next, std::memory_order_release);
        return value;
    }

private:
    static constexpr int mask = N - 1;

    alignas(kCacheLineSize) std::atomic<int> readIndex = 0;
    alignas(kCacheLineSize) std::atomic<int> writeIndex = 0;
    alignas(kCacheLineSize) T items[N] = {};
};

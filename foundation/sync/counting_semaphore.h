// A counting semaphore for threads that may block.
#pragma once

#include <condition_variable>
#include <mutex>

class QZ_Semaphore {
public:
    explicit QZ_Semaphore(int initialCount) : count(initialCount) {}

    // Waits for a free slot and takes it.
    void Acquire()
    {
        std::unique_lock lock(mutex);
        condition.wait(lock, [this] { return count > 0; });
        --count;
    }

    // Notifies under the lock, so the thread that it wakes may destroy the semaphore.
    void Release()
    {
        std::lock_guard lock(mutex);
        ++count;
        condition.notify_one();
    }

private:
    std::condition_variable condition;
    std::mutex mutex;
    int count;
};

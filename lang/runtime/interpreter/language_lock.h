// The language lock. The interpreter, the collector and the compiler have no thread of their own:
// they run on whichever thread holds gLangMutex.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

// A mutex that knows whether the calling thread holds it. It is not recursive. It suits
// std::lock_guard and std::unique_lock; wait on it with std::condition_variable_any.
class LanguageMutex {
public:
    void lock();
    bool try_lock();
    void unlock();

    // Gives up, answering false, when a stop is requested. A thread that a primitive may join must
    // lock this way, because the primitive holds the lock while it waits.
    bool lockUnlessStopped(std::stop_token stop);

    bool heldByThisThread() const;

private:
    void take();

    std::mutex mGuard;
    std::condition_variable_any mReleased;
    bool mTaken = false;
};

extern LanguageMutex& gLangMutex;

// Whether a class library is compiled and running. Read and written under gLangMutex.
extern bool compiledOK;

// The language lock. The interpreter, the collector and the compiler have no thread of their own:
// they run on whichever thread holds gLangMutex.
#pragma once

#include <atomic>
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

    // From the holder: if other threads wait for the lock, lets one of them have it, and then has it back
    // before anyone else; a holder that was let in this way gives it back at once. Code that keeps the
    // lock for long, such as a clock's round of due tasks, calls it between its runs so that the rest of
    // the program goes on. It costs one load when nobody waits.
    void letWaitersIn();

private:
    // Under mGuard.
    void waitForTurn(std::unique_lock<std::mutex>& guard);
    void take();
    void release();
    bool isFree() const { return !mTaken && !mOwedBack; }

    std::mutex mGuard;
    std::condition_variable_any mReleased;
    bool mTaken = false;
    // While the holder lets others in: whether one of them has had the lock, which is then the holder's.
    bool mLettingIn = false;
    bool mOwedBack = false;
    std::atomic<int> mWaiting = 0;
};

extern LanguageMutex& gLangMutex;

// Whether a class library is compiled and running. Read and written under gLangMutex.
extern bool compiledOK;

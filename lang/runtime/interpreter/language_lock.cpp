#include "lang/runtime/interpreter/language_lock.h"

// Never destroyed: input threads may still be waiting for it while the process exits.
LanguageMutex& gLangMutex = *new LanguageMutex;
bool compiledOK = false;

namespace {

thread_local const LanguageMutex* tHeldMutex = nullptr;

} // namespace

void LanguageMutex::lock()
{
    std::unique_lock guard(mGuard);
    waitForTurn(guard);
}

bool LanguageMutex::try_lock()
{
    std::lock_guard guard(mGuard);
    if (!isFree())
        return false;
    take();
    return true;
}

bool LanguageMutex::lockUnlessStopped(std::stop_token stop)
{
    std::unique_lock guard(mGuard);
    ++mWaiting;
    const bool isTaken = mReleased.wait(guard, stop, [this] { return isFree(); });
    --mWaiting;
    if (!isTaken) {
        // A holder that lets waiters in may be waiting for this one.
        mReleased.notify_all();
        return false;
    }
    take();
    return true;
}

void LanguageMutex::unlock()
{
    std::lock_guard guard(mGuard);
    release();
}

void LanguageMutex::letWaitersIn()
{
    if (mWaiting.load(std::memory_order_relaxed) == 0)
        return;
    std::unique_lock guard(mGuard);
    if (mOwedBack) {
        // This holder was let in by another one, whose turn it is now; it then waits as the others do.
        release();
        waitForTurn(guard);
        return;
    }
    mLettingIn = true;
    release();
    // This holder waits too, so that one it let in, should that one let others in, gives the lock back.
    ++mWaiting;
    mReleased.wait(guard, [this] { return !mTaken && (mOwedBack || mWaiting == 1); });
    --mWaiting;
    mLettingIn = false;
    mOwedBack = false;
    take();
}

bool LanguageMutex::heldByThisThread() const
{
    return tHeldMutex == this;
}

void LanguageMutex::waitForTurn(std::unique_lock<std::mutex>& guard)
{
    ++mWaiting;
    mReleased.wait(guard, [this] { return isFree(); });
    --mWaiting;
    take();
}

void LanguageMutex::take()
{
    mTaken = true;
    mOwedBack = mLettingIn;
    tHeldMutex = this;
}

void LanguageMutex::release()
{
    tHeldMutex = nullptr;
    mTaken = false;
    // Only the holder that let others in may take it back, and it must not miss its turn.
    if (mLettingIn)
        mReleased.notify_all();
    else
        mReleased.notify_one();
}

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
    mReleased.wait(guard, [this] { return !mTaken; });
    take();
}

bool LanguageMutex::try_lock()
{
    std::lock_guard guard(mGuard);
    if (mTaken)
        return false;
    take();
    return true;
}

bool LanguageMutex::lockUnlessStopped(std::stop_token stop)
{
    std::unique_lock guard(mGuard);
    if (!mReleased.wait(guard, stop, [this] { return !mTaken; }))
        return false;
    take();
    return true;
}

void LanguageMutex::unlock()
{
    tHeldMutex = nullptr;
    std::lock_guard guard(mGuard);
    mTaken = false;
    mReleased.notify_one();
}

bool LanguageMutex::heldByThisThread() const
{
    return tHeldMutex == this;
}

void LanguageMutex::take()
{
    mTaken = true;
    tHeldMutex = this;
}

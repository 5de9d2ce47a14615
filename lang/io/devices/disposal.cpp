/*
 * Releases devices one by one, in the order of their arrival, on a detached thread that ends once
 * the queue is empty. The mutex guards both the queue and the busy flag.
 */
#include "lang/io/devices/disposal.h"

#include "foundation/memory/lasting.h"
#include "platform/network/broken_pipe.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace {

// It has a thread only while it has work.
class Disposer {
public:
    void add(std::shared_ptr<void> device)
    {
        const std::lock_guard lock(mMutex);
        mWaiting.push_back(std::move(device));
        if (!mIsBusy)
            std::thread([this] { work(); }).detach();
        // Set before the mutex is let go, which the new thread needs to clear it. Set later, it
        // could stay true with no thread left, and `finish` would wait forever.
        mIsBusy = true;
    }

    void finish()
    {
        std::unique_lock lock(mMutex);
        // An empty queue would not do: the last device leaves it before its release is over.
        mFinished.wait(lock, [this] { return !mIsBusy; });
    }

private:
    void work()
    {
        blockBrokenPipeSignal();
        while (std::shared_ptr<void> device = takeNext())
            device.reset();
    }

    std::shared_ptr<void> takeNext()
    {
        const std::lock_guard lock(mMutex);
        if (mWaiting.empty()) {
            mIsBusy = false;
            mFinished.notify_all();
            return nullptr;
        }
        std::shared_ptr<void> device = std::move(mWaiting.front());
        mWaiting.pop_front();
        return device;
    }

    std::mutex mMutex;
    std::condition_variable mFinished;
    std::deque<std::shared_ptr<void>> mWaiting;
    bool mIsBusy = false;
};

} // namespace

void disposeLater(std::shared_ptr<void> device)
{
    if (device)
        lasting<Disposer>().add(std::move(device));
}

void finishDisposals()
{
    lasting<Disposer>().finish();
}

#include "lang/runtime/post/standard_output_sink.h"

#include "lang/runtime/interpreter/program_exit.h"
#include "lang/runtime/post/post.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds drainInterval(10);

} // namespace

StandardOutputSink::StandardOutputSink()
{
    setPostSink(this);
    mDrainer = std::thread([this] { drainUntilStopped(); });
}

StandardOutputSink::~StandardOutputSink()
{
    if (mDrainer.joinable()) {
        {
            const std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mStopRequested.notify_one();
        mDrainer.join();
        flushPostBuf();
    }
    setPostSink(nullptr);
}

bool StandardOutputSink::finish(std::chrono::milliseconds patience)
{
    {
        std::unique_lock lock(mMutex);
        mStopping = true;
        mStopRequested.notify_one();
        if (!mStopped.wait_for(lock, patience, [this] { return mDrained; }))
            return false;
    }
    mDrainer.join();
    return runWithin(patience, [] { flushPostBuf(); });
}

// Written past the C library's stream, after what that holds, so that a write that waits for a reader
// which has stopped holds no lock of the stream's: the end of the program flushes the streams.
void StandardOutputSink::show(std::string_view text)
{
    std::fflush(stdout);
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(size_t(written));
    }
}

void StandardOutputSink::drainUntilStopped()
{
    std::unique_lock lock(mMutex);
    while (!mStopRequested.wait_for(lock, drainInterval, [this] { return mStopping; })) {
        lock.unlock();
        flushPostBuf();
        lock.lock();
    }
    mDrained = true;
    mStopped.notify_all();
}

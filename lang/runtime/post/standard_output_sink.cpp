#include "lang/runtime/post/standard_output_sink.h"

#include "lang/runtime/post/post.h"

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
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mStopRequested.notify_one();
    mDrainer.join();
    flushPostBuf();
    setPostSink(nullptr);
}

void StandardOutputSink::show(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StandardOutputSink::drainUntilStopped()
{
    std::unique_lock lock(mMutex);
    while (!mStopRequested.wait_for(lock, drainInterval, [this] { return mStopping; }))
        flushPostBuf();
}

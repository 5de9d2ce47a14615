// Our JACK clients against a real server.

#include "platform/host_clock.h"
#include "platform/jack_client.h"
#include "tests/support/wait.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

// Longer than closing takes, so that libjack ends the client's thread while the callback runs.
constexpr uint64_t kLateNanos = 300'000'000;

// A process callback that, once the client begins to close, goes on for a while in code that may not
// throw, as a callback that is late in its cycle does.
struct LateCallback {
    std::atomic<bool> isRunning = false;
    std::atomic<uint64_t> closingAt = 0, steps = 0;

    static int process(jack_nframes_t, void* self)
    {
        static_cast<LateCallback*>(self)->work();
        return 0;
    }

    void work() noexcept
    {
        isRunning = true;
        while (closingAt == 0 || hostNanos() < closingAt + kLateNanos)
            steps.fetch_add(1);
    }
};

} // namespace

// Closing ends the client's thread only once its callback has returned.
TEST(JackClient, ClosesWhileItsCallbackRuns)
{
    LateCallback callback;
    OwnedJackClient client = connectToJack("late");
    ASSERT_TRUE(client);
    setProcessCallback<LateCallback::process>(client.get(), &callback);
    ASSERT_EQ(jack_activate(client.get()), 0);
    ASSERT_TRUE(test::waitUntil([&] { return callback.isRunning.load(); }));
    callback.closingAt = hostNanos();
    client.reset();
    EXPECT_GE(hostNanos(), callback.closingAt + kLateNanos);
}

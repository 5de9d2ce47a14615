// The sink of a front end without windows. While it lives, posted text goes to standard output from a
// thread of its own, and none of the language's text is dropped.
#pragma once

#include "lang/runtime/post/post_sink.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class StandardOutputSink final : public PostSink {
public:
    StandardOutputSink();
    ~StandardOutputSink() override; // shows what still waits

    void show(std::string_view text) override;
    bool acceptsAnyThread() const override { return true; }

private:
    void drainUntilStopped();

    std::mutex mMutex;
    std::condition_variable mStopRequested;
    bool mStopping = false;
    std::thread mDrainer;
};

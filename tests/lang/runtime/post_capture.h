// Collects what is posted while it lives.
#pragma once

#include "lang/runtime/post/post.h"
#include "lang/runtime/post/post_sink.h"

#include <mutex>
#include <string>
#include <utility>

class PostCapture : public PostSink {
public:
    // A capture that is not lossless is flushed in turns and, past the limit, drops text, as a window.
    explicit PostCapture(bool lossless = true) : mLossless(lossless) { setPostSink(this); }
    ~PostCapture() override
    {
        flushPostBuf();
        setPostSink(nullptr);
    }

    // The text posted since the last call.
    std::string take()
    {
        while (!flushPostBuf()) {
        }
        const std::lock_guard lock(mMutex);
        return std::exchange(mText, {});
    }

    void show(std::string_view text) override
    {
        const std::lock_guard lock(mMutex);
        mText += text;
    }
    bool acceptsAnyThread() const override { return mLossless; }

private:
    const bool mLossless;
    std::mutex mMutex;
    std::string mText;
};

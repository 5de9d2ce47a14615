// Where posted text ends up: the editor's post window, or a terminal. The front end supplies it.
#pragma once

#include <atomic>
#include <string_view>

struct PostColor {
    float red = 0, green = 0, blue = 0, alpha = 1;
};

// The colour that a window gives to new text. Main thread only.
inline PostColor postTextColor;

class PostSink {
public:
    virtual ~PostSink() = default;

    // Shows valid UTF-8 whose lines end in line feeds. Calls never overlap.
    virtual void show(std::string_view text) = 0;

    // If so, any thread may flush, and each flush takes all that waits.
    virtual bool acceptsAnyThread() const { return false; }

    // If so, a thread that posts while much text waits flushes it itself and waits for the sink, so that
    // none is dropped. Otherwise posting never waits for the sink, whatever holds it up, and past the
    // limit the oldest lines give way.
    virtual bool holdsUpPosters() const { return acceptsAnyThread(); }
};

// Only `setPostSink` writes it.
inline std::atomic<PostSink*> gPostView = nullptr;

// When this returns, the previous sink is no longer in use.
void setPostSink(PostSink* sink);

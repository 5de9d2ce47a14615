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

    // If so, the language flushes itself when much text waits, instead of dropping any, and each flush
    // takes all that waits.
    virtual bool acceptsAnyThread() const { return false; }
};

// Only `setPostSink` writes it.
inline std::atomic<PostSink*> gPostView = nullptr;

// When this returns, the previous sink is no longer in use.
void setPostSink(PostSink* sink);

#include "lang/runtime/post/post.h"

#include "foundation/streams/c_locale.h"
#include "lang/runtime/post/post_sink.h"
#include "lang/runtime/post/post_text_decoder.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr size_t maxFormattedLength = 511;

// The ring. Writers take turns; the reader never holds them up, so posting never waits for a window.
class PostBuf {
public:
    // Answers what found no room.
    std::string_view write(std::string_view text)
    {
        const std::lock_guard lock(mutex);
        size_t position = writePos.load(std::memory_order_relaxed);
        const size_t room = (readPos.load(std::memory_order_acquire) - position - 1) % capacity;
        const std::string_view accepted = text.substr(0, room);
        for (char byte : accepted) {
            buf[position] = byte == '\n' ? '\r' : byte;
            position = (position + 1) % capacity;
        }
        writePos.store(position, std::memory_order_release);
        return text.substr(accepted.size());
    }

    // For one reader at a time.
    std::string take()
    {
        const size_t start = readPos.load(std::memory_order_relaxed);
        const size_t end = writePos.load(std::memory_order_acquire);
        std::string bytes(buf + start, buf + (end < start ? capacity : end));
        if (end < start)
            bytes.append(buf, end);
        readPos.store(end, std::memory_order_release);
        return bytes;
    }

private:
    static constexpr size_t capacity = 128 * 1024;

    char buf[capacity] = {};
    std::atomic<size_t> writePos = 0;
    std::atomic<size_t> readPos = 0;
    std::mutex mutex;
};

constinit PostBuf mainPostBuf;
constinit std::atomic<FILE*> postfile = nullptr;

// Guards the reading side and the use of the sink. A sink may run an event loop that flushes again.
std::recursive_mutex flushMutex;
PostTextDecoder decoder;
std::atomic<bool> sinkAcceptsAnyThread = false;

// What goes into the ring, after the post file has had all of it.
std::string_view echoed(std::string_view text)
{
    if (FILE* file = postfile) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
    }
    return text.substr(0, text.find('\0'));
}

class Formatted {
public:
    [[gnu::format(printf, 2, 0)]] Formatted(const char* format, va_list args)
    {
        const CLocaleScope locale;
        mLength = std::clamp<int>(std::vsnprintf(mText, sizeof mText, format, args), 0, maxFormattedLength);
    }

    std::string_view text() const { return {mText, mLength}; }

private:
    char mText[maxFormattedLength + 1];
    size_t mLength;
};

} // namespace

void postText(std::string_view text)
{
    if (!gPostView)
        return;
    std::string_view rest = mainPostBuf.write(echoed(text));
    while (!rest.empty() && sinkAcceptsAnyThread) {
        flushPostBuf();
        rest = mainPostBuf.write(rest);
    }
}

void postText(const char* text, size_t length)
{
    postText({text, length});
}

void postChar(char c)
{
    postText(&c, 1);
}

void post(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    postText(Formatted(format, args).text());
    va_end(args);
}

void postfl(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    postText(Formatted(format, args).text());
    va_end(args);
}

void error(const char* format, ...)
{
    post("%c ERROR: ", postErrorMarker);
    va_list args;
    va_start(args, format);
    postText(Formatted(format, args).text());
    va_end(args);
}

void vposttext(const char* text, size_t length)
{
    mainPostBuf.write(echoed({text, length}));
}

int vpost(const char* format, va_list args)
{
    mainPostBuf.write(echoed(Formatted(format, args).text()));
    return 0;
}

void initPostBuffer()
{
    const std::lock_guard lock(flushMutex);
    mainPostBuf.take();
    decoder = {};
    postTextColor = {};
}

void flushPostBuf()
{
    const std::lock_guard lock(flushMutex);
    const std::string text = decoder.decode(mainPostBuf.take());
    PostSink* sink = gPostView;
    if (sink && !text.empty())
        sink->show(text);
}

void setPostSink(PostSink* sink)
{
    const std::lock_guard lock(flushMutex);
    sinkAcceptsAnyThread = sink && sink->acceptsAnyThread();
    gPostView = sink;
}

void setPostFile(FILE* file)
{
    postfile = file;
}

#include "lang/runtime/post/post.h"

#include "foundation/streams/c_locale.h"
#include "lang/runtime/post/post_sink.h"
#include "lang/runtime/post/post_text_decoder.h"
#include "lang/runtime/post/repeated_posts.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr size_t maxFormattedLength = 511;

// A window that falls behind holds the main thread up for about a frame at a time, so that it keeps
// answering while a flood of text arrives.
constexpr std::chrono::milliseconds windowFlushTime(16);

// The text that waits to be shown, in pieces, in the order in which it came. Writers take turns and
// never wait for the reader. Memory is bounded: past the limit the oldest whole lines make room, and the
// reader is told, where they were, how many bytes went.
class PostBuf {
public:
    // A window shows a few hundred thousand short lines a second, so the newest text of a flood, such as
    // the line that a halt posts, shows within seconds of its end.
    static constexpr size_t maxWaiting = 8 * 1024 * 1024;
    static constexpr size_t pieceSize = 16 * 1024; // about a frame's worth for a window

    void write(std::string_view text)
    {
        const std::lock_guard lock(mMutex);
        if (text.size() > maxWaiting) {
            mDropped += text.size();
            return;
        }
        while (mWaiting + text.size() > maxWaiting)
            dropOldestLines();
        mWaiting += text.size();
        while (!text.empty()) {
            if (mPieces.empty() || mPieces.back().size() >= pieceSize)
                mPieces.emplace_back().reserve(pieceSize);
            std::string& piece = mPieces.back();
            const std::string_view part = text.substr(0, pieceSize - piece.size());
            piece += part;
            text.remove_prefix(part.size());
        }
    }

    // The oldest piece, or nothing. For one reader at a time.
    std::string take()
    {
        const std::lock_guard lock(mMutex);
        std::string text;
        if (mDropped > 0)
            text = droppedLine();
        if (!mPieces.empty())
            text += popWholeLines();
        if (!text.empty())
            mLastTakenEndsLine = endsLine(text.back());
        return text;
    }

    size_t waiting() const
    {
        const std::lock_guard lock(mMutex);
        return mWaiting;
    }

    void clear()
    {
        const std::lock_guard lock(mMutex);
        mPieces.clear();
        mWaiting = mDropped = 0;
        mLastTakenEndsLine = true;
    }

private:
    static bool endsLine(char byte) { return byte == '\n' || byte == '\r'; }

    std::string popPiece()
    {
        std::string piece = std::move(mPieces.front());
        mPieces.pop_front();
        mWaiting -= piece.size();
        return piece;
    }

    // The oldest piece, but a line that the next one ends goes with that one. So a window that falls
    // behind has not been shown part of a line whose rest may give way.
    std::string popWholeLines()
    {
        std::string piece = popPiece();
        const size_t lastEnd = piece.find_last_of("\n\r");
        if (!mPieces.empty() && lastEnd != std::string::npos && lastEnd + 1 < piece.size()) {
            mPieces.front().insert(0, piece, lastEnd + 1);
            mWaiting += piece.size() - (lastEnd + 1);
            piece.resize(lastEnd + 1);
        }
        return piece;
    }

    // The oldest piece goes, and the rest of the line that it ends in. Something waits.
    void dropOldestLines()
    {
        bool inLine = !endsLine(mPieces.front().back());
        mDropped += popPiece().size();
        while (inLine && !mPieces.empty()) {
            std::string& piece = mPieces.front();
            const size_t lineEnd = piece.find_first_of("\n\r");
            inLine = lineEnd == std::string::npos;
            if (inLine || lineEnd + 1 == piece.size()) {
                mDropped += popPiece().size();
            } else {
                piece.erase(0, lineEnd + 1);
                mWaiting -= lineEnd + 1;
                mDropped += lineEnd + 1;
            }
        }
    }

    std::string droppedLine()
    {
        char line[200];
        std::snprintf(
            line, sizeof line,
            "%s%c %zu bytes of posted text were dropped here, while more than %zu MB waited to be shown.\n",
            mLastTakenEndsLine ? "" : "\n", postErrorMarker, std::exchange(mDropped, 0), maxWaiting >> 20);
        return line;
    }

    mutable std::mutex mMutex;
    std::deque<std::string> mPieces;
    size_t mWaiting = 0; // bytes in the pieces
    size_t mDropped = 0; // bytes, since the reader last took
    bool mLastTakenEndsLine = true;
};

// Never destroyed, since any thread may post until the very end.
PostBuf& mainPostBuf()
{
    static PostBuf& buf = *new PostBuf;
    return buf;
}
constinit std::atomic<FILE*> postfile = nullptr;

// Guards the reading side and the use of the sink. A sink may run an event loop that flushes again.
std::recursive_mutex flushMutex;
PostTextDecoder decoder;
std::atomic<bool> sinkHoldsUpPosters = false;

// What goes to the sink, after the post file has had all of it.
std::string_view echoed(std::string_view text)
{
    if (FILE* file = postfile) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
    }
    return text.substr(0, text.find('\0'));
}

// A sink that holds posters up is given the text as it comes, whenever much waits, and so loses none.
void append(std::string_view text)
{
    if (!sinkHoldsUpPosters)
        return mainPostBuf().write(text);
    while (!text.empty()) {
        if (mainPostBuf().waiting() > PostBuf::maxWaiting / 2)
            flushPostBuf();
        const std::string_view part = text.substr(0, PostBuf::pieceSize);
        mainPostBuf().write(part);
        text.remove_prefix(part.size());
    }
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
    if (gPostView)
        append(echoed(text));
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

// The marker and the message go in together, so that no other thread's text comes between them.
void error(const char* format, ...)
{
    std::string text = std::string(1, postErrorMarker) + " ERROR: ";
    va_list args;
    va_start(args, format);
    text += Formatted(format, args).text();
    va_end(args);
    postText(text);
}

void vposttext(const char* text, size_t length)
{
    append(echoed({text, length}));
}

int vpost(const char* format, va_list args)
{
    append(echoed(Formatted(format, args).text()));
    return 0;
}

void initPostBuffer()
{
    const std::lock_guard lock(flushMutex);
    mainPostBuf().clear();
    decoder = {};
    postTextColor = {};
}

bool flushPostBuf()
{
    postDueRepeats();
    const std::lock_guard lock(flushMutex);
    PostSink* sink = gPostView;
    const bool inTurns = sink && !sink->acceptsAnyThread();
    const auto end = std::chrono::steady_clock::now() + windowFlushTime;
    for (std::string piece = mainPostBuf().take(); !piece.empty(); piece = mainPostBuf().take()) {
        const std::string text = decoder.decode(piece);
        if (sink && !text.empty())
            sink->show(text);
        if (inTurns && std::chrono::steady_clock::now() > end)
            return mainPostBuf().waiting() == 0;
    }
    return true;
}

bool tryFlushPostBuf()
{
    const std::unique_lock lock(flushMutex, std::try_to_lock);
    return lock && flushPostBuf();
}

void setPostSink(PostSink* sink)
{
    const std::lock_guard lock(flushMutex);
    sinkHoldsUpPosters = sink && sink->holdsUpPosters();
    gPostView = sink;
}

void setPostFile(FILE* file)
{
    postfile = file;
}

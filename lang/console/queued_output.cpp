#include "lang/console/queued_output.h"

#include "lang/runtime/interpreter/program_exit.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace queued_output {
namespace {

struct Chunk {
    int descriptor;
    std::string text;
};

// Never destroyed: its thread may still wait on a terminal that nobody reads when the program ends.
class Queue {
public:
    Queue()
    {
        std::thread([this] { writeUntilTheEnd(); }).detach();
        atProgramExit([this] { drain(exitOutputPatience); });
    }

    void write(int descriptor, std::string_view text)
    {
        if (text.empty())
            return;
        {
            const std::lock_guard lock(mMutex);
            // At the end, past a reader that has stopped, what comes is lost, so that a flood that goes on
            // meanwhile neither fills the memory nor keeps its poster.
            if (mGivenUp)
                return;
            if (mChunks.empty() || mChunks.back().descriptor != descriptor)
                mChunks.push_back({descriptor, {}});
            mChunks.back().text += text;
            mWaiting += text.size();
        }
        mChanged.notify_all();
    }

    void awaitRoom()
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [this] { return mWaiting <= roomBound || mGivenUp; });
    }

    bool drain(std::chrono::milliseconds patience)
    {
        std::unique_lock lock(mMutex);
        if (mChanged.wait_for(lock, patience, [this] { return mWaiting == 0 || mGivenUp; }) && !mGivenUp)
            return true;
        mGivenUp = true;
        mChanged.notify_all();
        return false;
    }

private:
    void writeUntilTheEnd()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [this] { return !mChunks.empty(); });
            const Chunk chunk = std::move(mChunks.front());
            mChunks.pop_front();
            lock.unlock();
            writeAll(chunk);
            lock.lock();
            mWaiting -= chunk.text.size();
            mChanged.notify_all();
        }
    }

    // What a descriptor refuses for good, as a closed terminal, is dropped.
    void writeAll(const Chunk& chunk)
    {
        const int descriptor = writableEnd(chunk.descriptor);
        std::string_view rest = chunk.text;
        while (!rest.empty()) {
            const ssize_t written = ::write(descriptor, rest.data(), rest.size());
            if (written < 0 && errno == EAGAIN) {
                pollfd room{.fd = descriptor, .events = POLLOUT};
                poll(&room, 1, -1);
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            rest.remove_prefix(size_t(written));
        }
    }

    // A write that blocks on a terminal holds the terminal's lock for writers, which a change of its modes
    // that waits for the output to drain also takes, as the line editor's does at each prompt. So a
    // terminal or a pipe is written through a description of its own that does not block, and the thread
    // waits for room in poll, holding nothing. Other files are written as they are.
    int writableEnd(int descriptor)
    {
        const auto known = mWritableEnds.find(descriptor);
        if (known != mWritableEnds.end())
            return known->second;
        int end = descriptor;
        struct stat status;
        if (fstat(descriptor, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
            const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
            if (const int own = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); own >= 0)
                end = own;
        }
        return mWritableEnds[descriptor] = end;
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Chunk> mChunks;
    size_t mWaiting = 0;              // bytes not yet written, those being written included
    bool mGivenUp = false;            // on the reader, which took nothing for a whole drain's patience
    std::map<int, int> mWritableEnds; // of the writing thread
};

Queue& queue()
{
    static Queue& queue = *new Queue;
    return queue;
}

ssize_t writeToQueue(void* cookie, const char* bytes, size_t size)
{
    queue().write(int(reinterpret_cast<intptr_t>(cookie)), {bytes, size});
    return ssize_t(size);
}

} // namespace

void write(int descriptor, std::string_view text)
{
    queue().write(descriptor, text);
}

void awaitRoom()
{
    queue().awaitRoom();
}

bool drain(std::chrono::milliseconds patience)
{
    return queue().drain(patience);
}

FILE* openStream(int descriptor)
{
    FILE* stream = fopencookie(reinterpret_cast<void*>(intptr_t(descriptor)), "w",
                               {.read = nullptr, .write = writeToQueue, .seek = nullptr, .close = nullptr});
    if (stream)
        setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

} // namespace queued_output

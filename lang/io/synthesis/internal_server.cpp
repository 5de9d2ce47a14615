#include "lang/io/synthesis/internal_server.h"

#include "lang/io/osc/packet_inbox.h"
#include "lang/io/synthesis/boot_options.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A server that was let go without "/quit" never ends.
constexpr std::chrono::seconds longestWaitForQuit(10);

// Whoever uses the world holds one of these. When the last is released, a thread begins to wait for
// "/quit" and then frees the world.
using WorldHandle = std::shared_ptr<server::World>;

// The replies of every server, the running one and those that are quitting, wait in one inbox for the
// language. The server's driver thread, which sends them, also writes the files that the server records,
// so it must never wait for the language lock: a recompilation or a long evaluation holds the lock for
// seconds, longer than a take's buffer lasts. The inbox hands them over at the system clock's priority:
// what waits for the server hears from it as promptly as a clock runs its tasks, and a reply's turn under
// the lock is not taken off the processor by ordinary programs while a clock waits for the lock. The inbox
// is closed at the end of the program, and made anew by the next boot.
using ReplyInbox = std::shared_ptr<PacketInbox>;

struct InternalSynthServer {
    std::mutex mutex;
    std::condition_variable oneEnded;
    WorldHandle running;
    ReplyInbox replies;
    // Those that a holder of the language lock ended, as `0.exit` does, and so could not wait for.
    std::vector<ReplyInbox> abandoned;
    int numBooted = 0;
    int numAlive = 0; // the running one and those that are quitting
};

// Never destroyed, because a quit thread may outlive the program's statics.
InternalSynthServer& gInternalSynthServer = *new InternalSynthServer;

ReplyInbox replyInbox()
{
    const std::lock_guard lock(gInternalSynthServer.mutex);
    return gInternalSynthServer.replies;
}

WorldHandle runningWorld()
{
    const std::lock_guard lock(gInternalSynthServer.mutex);
    return gInternalSynthServer.running;
}

WorldHandle takeRunningWorld()
{
    const std::lock_guard lock(gInternalSynthServer.mutex);
    return std::exchange(gInternalSynthServer.running, nullptr);
}

// `options` owns what the world points into.
void wait_for_quit(server::World* world, std::shared_ptr<BootOptions> options)
{
    server::World_WaitForQuit(world);
    options.reset();
    const std::lock_guard lock(gInternalSynthServer.mutex);
    --gInternalSynthServer.numAlive;
    gInternalSynthServer.oneEnded.notify_all();
}

void setRunningWorld(server::World* world, std::shared_ptr<BootOptions> options)
{
    const auto release = [options](server::World* released) {
        std::thread(wait_for_quit, released, options).detach();
    };
    const std::lock_guard lock(gInternalSynthServer.mutex);
    if (!gInternalSynthServer.replies)
        gInternalSynthServer.replies = std::make_shared<PacketInbox>(
            0, nullptr, "replies of the server in this program", ThreadPriority::systemClock);
    gInternalSynthServer.running = WorldHandle(world, release);
    ++gInternalSynthServer.numBooted;
    ++gInternalSynthServer.numAlive;
}

void localServerReplyFunc(server::ReplyAddress*, const char* data, int size)
{
    if (const ReplyInbox replies = replyInbox())
        replies->put({data, size_t(size)}, {});
}

} // namespace

bool isInternalServerRunning()
{
    return runningWorld() != nullptr;
}

void sendToInternalServer(std::span<const char> packet)
{
    if (const WorldHandle world = runningWorld())
        server::World_SendPacket(world.get(), int(packet.size()), packet.data(), localServerReplyFunc);
}

BufferCopy::BufferCopy() : mBuf(std::make_unique<server::SndBuf>()) {}

BufferCopy::~BufferCopy()
{
    std::free(mBuf->data);
}

std::span<const float> BufferCopy::samples() const
{
    return {mBuf->data, mBuf->data ? size_t(mBuf->samples) : 0};
}

int BufferCopy::channels() const
{
    return mBuf->channels;
}

int BufferCopy::frames() const
{
    return mBuf->frames;
}

void BufferCopy::clear()
{
    std::free(std::exchange(*mBuf, {}).data);
    mBoot = 0;
    mChangeCount = 0;
}

int getScopeBuf(uint32_t index, BufferCopy& copy, bool& changed)
{
    changed = false;
    std::unique_lock lock(gInternalSynthServer.mutex);
    const WorldHandle world = gInternalSynthServer.running;
    const int boot = gInternalSynthServer.numBooted;
    lock.unlock();
    if (!world)
        return primOk;

    const bool isSameServer = copy.mBoot == boot;
    if (server::World_CopySndBuf(world.get(), index, copy.mBuf.get(), isSameServer, changed,
                                 &copy.mChangeCount))
        return primFailed;
    copy.mBoot = boot;
    changed |= !isSameServer;
    return primOk;
}

void finishInternalServers()
{
    const bool holdsLanguage = gLangMutex.heldByThisThread();
    ReplyInbox replies;
    {
        const std::lock_guard lock(gInternalSynthServer.mutex);
        replies = std::exchange(gInternalSynthServer.replies, nullptr);
        if (replies && holdsLanguage) {
            replies->abandon();
            gInternalSynthServer.abandoned.push_back(std::exchange(replies, nullptr));
        }
    }
    if (replies)
        replies->close();
    constexpr char quitMessage[8] = "/quit";
    sendToInternalServer(quitMessage);
    takeRunningWorld();
    std::unique_lock lock(gInternalSynthServer.mutex);
    gInternalSynthServer.oneEnded.wait_for(lock, longestWaitForQuit,
                                           [] { return gInternalSynthServer.numAlive == 0; });
}

int prBootInProcessServer(VMGlobals* g, int numArgsPushed)
{
    if (isInternalServerRunning())
        return primOk;
    server::SetPrintFunc(vpost);
    auto options = std::make_shared<BootOptions>();
    if (!options->readFrom(PrimitiveCall(g, numArgsPushed).receiver()))
        return primWrongType;
    server::World* world = server::World_New(&options->world());
    if (!world)
        return primFailed;
    setRunningWorld(world, std::move(options));
    return primOk;
}

int prQuitInProcessServer(VMGlobals*, int)
{
    takeRunningWorld();
    return primOk;
}

// Runs every command and counts the calls that the engine thread must never make. This program has its own
// allocator entry points and mutex lock, which count and then do the real work.
#include "server/commands/command_library.h"
#include "tests/server/engine/fixture.h"
#include "tests/support/files.h"

#include <dlfcn.h>
#include <set>

using namespace test;

namespace {

// Kept per thread, so that calls on other threads are not counted. Both variables are
// constant-initialized, which lets the allocator entry points use them before main starts.
thread_local bool isEngine = false;
int forbiddenCalls = 0;

// Must not allocate or lock, or it would call itself through the functions below.
void countCall()
{
    if (isEngine)
        ++forbiddenCalls;
}

} // namespace

// A definition in the program comes before the C library's at link time, so locks taken by
// std::mutex arrive here as well.
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
{
    // RTLD_NEXT finds the definition after this one; an ordinary lookup would return this very
    // function and recurse without end.
    static const auto real =
        reinterpret_cast<int (*)(pthread_mutex_t*)>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    countCall();
    return real(mutex);
}

#ifdef __SANITIZE_ADDRESS__

// The sanitizer owns the allocator, and tells of each call.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const void*, size_t),
                                                         void (*)(const void*));
// Initializing a namespace-scope constant installs the hooks before main runs. They only count, as
// the sanitizer does the allocating itself.
const int hooksAreInstalled = __sanitizer_install_malloc_and_free_hooks(
    [](const void*, size_t) { countCall(); }, [](const void*) { countCall(); });

#else

extern "C" {
// The C library also exports its allocator under these names. Calling them avoids dlsym, which may
// allocate and so come back into the functions below.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

// The standard library's operator new ends here, so containers, strings and smart pointers are
// counted too.
void* malloc(size_t size) noexcept
{
    countCall();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    countCall();
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept
{
    countCall();
    return __libc_realloc(block, size);
}

// Serves types with stricter alignment than malloc promises, which would otherwise go uncounted.
void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    countCall();
    return __libc_memalign(alignment, size);
}

// Counts a null block as well, though freeing it does nothing.
void free(void* block) noexcept
{
    countCall();
    __libc_free(block);
}
}

#endif

namespace {

// Runs the work on the calling thread as if that were the engine thread, and returns its count.
// The exchange sets the counter back to 0, so that each measurement starts afresh.
template <class Work>
int forbiddenCallsIn(Work work)
{
    isEngine = true;
    work();
    // The flag falls before the count is handed back, because the test framework allocates while
    // it compares and reports.
    isEngine = false;
    return std::exchange(forbiddenCalls, 0);
}

// Takes the packet through all its stages.
int forbiddenCallsFor(SteppedServer& server, const std::string& packet)
{
    // Sending happens before the flag is raised, so what the sender allocates is not held against
    // the engine.
    server.send(packet);
    int calls = 0;
    // A staged command passes to and fro between the engine and the thread that serves it, so a
    // single turn would leave later stages unmeasured. Only the engine's half of each turn is
    // counted.
    for (int buffer = 0; buffer < 4; ++buffer) {
        calls += forbiddenCallsIn([&] { server.runEngine(); });
        server.serveEngine();
    }
    return calls;
}

// The packets run on one server and build on each other, so their order matters. /b_write makes
// the sound file that the reading commands open, and leaves it open for /b_close; /b_gen fills
// buffer 3 before /b_zero clears it; the commands that free everything and /quit come last.
Lines everyCommand()
{
    const std::string folder = scratchPath("defs"), sound = scratchPath("sound.wav");
    DefBuilder voice = probeDef("voice", "TestNotify");
    voice.variant("voice.loud", {4});
    writeFile(folder + "/pad.qzsyndef", padDef().bytes());
    writeFile(folder + "/done.qzsyndef", probeDef("done", "TestDone").bytes());

    // The second blob is a message to run once the definition is in. It creates synth 9, which
    // /u_cmd and /n_free address further down, from the variant added above.
    Lines packets = {
        message("/d_recv", {Blob{voice.bytes()}, Blob{parseMessage("/s_new voice.loud 9 0 0")}}),
        message("/d_load", {folder + "/p*"}),
        message("/d_loadDir", {folder}),
        message("/b_alloc", {0, 64, 2}),
        message("/b_write", {0, sound, "wav", "float", -1, 0, 1}),
        message("/b_close", {0}),
        message("/b_allocRead", {1, sound}),
        message("/b_allocReadChannel", {2, sound, 0, 0, 1}),
        message("/b_read", {1, sound}),
        message("/b_readChannel", {2, sound, 0, -1, 0, 0, 0}),
    };
    for (const char* words : {"/notify 1",
                              "/none",
                              "/status",
                              "/sync 1",
                              "/error 1",
                              "/dumpOSC 0",
                              "/clearSched",
                              "/cmd stages 0",
                              "/cmd relay",
                              "/b_gen 3 ramp 8",
                              "/b_zero 3",
                              "/b_set 0 0 1",
                              "/b_setn 0 0 1 1",
                              "/b_fill 0 0 8 1",
                              "/b_get 0 0",
                              "/b_getn 0 0 8",
                              "/b_query 0",
                              "/b_free 0",
                              "/c_set 0 1",
                              "/c_setn 0 1 1",
                              "/c_fill 0 8 1",
                              "/c_get 0",
                              "/c_getn 0 8",
                              "/g_new 1 0 0",
                              "/s_new pad 5 0 1 freq 0.1",
                              "/s_newargs pad 6 0 1 0 1 1",
                              "/s_new voice 7 0 1 in 3",
                              "/s_new done 8 0 1 in 2",
                              "/u_cmd 9 0 count 1",
                              "/n_set 1 amp 1",
                              "/n_setn 5 1 1 1",
                              "/n_fill 5 1 2 1",
                              "/n_map 5 1 1",
                              "/n_mapn 5 1 1 2",
                              "/n_mapa 5 2 1",
                              "/n_mapan 5 2 1 2",
                              "/s_get 5 0",
                              "/s_getn 5 0 2",
                              "/n_query 5",
                              "/n_trace 1 9",
                              "/g_dumpTree 0 1",
                              "/g_queryTree 0 1",
                              "/n_run 5 0 5 1",
                              "/n_before 5 6",
                              "/n_after 5 6",
                              "/n_order 0 0 5 6",
                              "/g_head 1 5",
                              "/g_tail 1 6",
                              "/s_noid 6",
                              "/d_free voice",
                              "/n_free 9",
                              "/g_deepFree 1",
                              "/g_freeAll 0",
                              "/d_freeAll",
                              "/quit"})
        packets.push_back(parseMessage(words));
    return packets;
}

// Shows that the counters do count, as a zero in the tests below would otherwise prove nothing. A
// vector costs at least one allocation and one release, hence 2, and a lock at least 1.
TEST(RealTime, TheTrapsWork)
{
    std::mutex mutex;
    EXPECT_GE(forbiddenCallsIn([] { std::vector<int> numbers(100); }), 2);
    EXPECT_GE(forbiddenCallsIn([&] { const std::lock_guard lock(mutex); }), 1);
}

TEST(RealTime, NoCommandAllocatesOrLocksOnTheEngineThread)
{
    SteppedServer server;
    std::set<const server::QZ_LibCmd*> commands;
    for (const std::string& packet : everyCommand()) {
        // An OSC packet begins with its zero-terminated address, so c_str() gives just the
        // command's name, both here and for the lookup below.
        EXPECT_EQ(forbiddenCallsFor(server, packet), 0) << packet.c_str();
        // A command that failed would leave its usual path early, and its zero count would say
        // little.
        EXPECT_THAT(server.takeReplies(), Each(testing::Not(testing::StartsWith("/fail"))));
        commands.insert(server::FindCommand(packet.c_str()));
    }
    // The list has 65 packets; /cmd comes twice and /s_new three times, which leaves 62 different
    // commands. A command added to the server does not change this number until it is added to the
    // list.
    EXPECT_EQ(commands.size(), 62u);
}

TEST(RealTime, NorDoFailuresTimedBundlesOrFullQueues)
{
    auto options = testWorldOptions();
    options.mVerbosity = 0;
    SteppedServer server(options);
    const Lines failures = {message("/nothing"), parseMessage("/s_new nothing"), parseMessage("/b_read 0")};
    // The bundle lies 100 frames ahead, so it is first kept by the scheduler and its commands fail
    // later, when their time comes.
    EXPECT_EQ(forbiddenCallsFor(server, bundle(server.timeOfFrame(100), failures)), 0);
    EXPECT_EQ(forbiddenCallsFor(server, bundle(server.timeOfFrame(-100), Lines(1100, message("/sync")))), 0);
    // At 48000 frames a second this bundle is one second away, far beyond the few buffers run
    // here, so it is still waiting when /clearSched has to drop it.
    server.send(bundle(server.timeOfFrame(48000), failures));
    EXPECT_EQ(forbiddenCallsFor(server, message("/clearSched")), 0);
}

} // namespace

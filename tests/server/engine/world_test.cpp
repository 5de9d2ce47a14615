/*
 * Follows a world from its options to its end: refused options, audio that fails, shutdown with
 * work pending, buffer copies, separate worlds, and packets from several threads. Most tests step
 * an Engine by hand; the last boots a world with its own audio driver and has to wait for answers.
 * Leaving an Engine's scope ends its world, which is how the shutdown test brings out its last
 * lines.
 */
#include "server/audio/audio_driver.h"
#include "tests/server/engine/fixture.h"
#include "tests/support/wait.h"

using namespace test;
using namespace server;

namespace {

TEST(World, RefusesUnsoundOptions)
{
    // Each case spoils one field of otherwise good options. The fields are unsigned, so -1 and -5
    // arrive as 4294967295 and 4294967291.
    const std::pair<uint32_t WorldOptions::*, uint32_t> cases[] = {
        {&WorldOptions::mBlockSize, 0},          {&WorldOptions::mBlockSize, 1 << 30},
        {&WorldOptions::mMaxNodes, 0},           {&WorldOptions::mRandomGeneratorCount, 0},
        {&WorldOptions::mInputChannelCount, -1}, {&WorldOptions::mOutputChannelCount, 127},
        {&WorldOptions::mBufferCount, -5},       {&WorldOptions::mRealTimeMemoryKB, 0},
    };
    takePrinted();
    for (const auto& [field, value] : cases) {
        WorldOptions options = testWorldOptions();
        options.*field = value;
        EXPECT_EQ(World_New(&options), nullptr) << value;
        EXPECT_NE(takePrinted(), "");
    }
}

// Fails at a chosen step: at setup when setsUp is false, otherwise at the start, which never
// succeeds.
class BrokenDriver final : public QZ_AudioDriver {
public:
    BrokenDriver(World* world, bool setsUp) : QZ_AudioDriver(world), opens(setsUp) {}

    // The flag is a template argument so that each choice is a plain function, which can be passed
    // as the driver's factory.
    template <bool setsUp>
    static std::unique_ptr<QZ_AudioDriver> make(World* world, const WorldOptions&)
    {
        return std::make_unique<BrokenDriver>(world, setsUp);
    }

private:
    bool DriverSetup(int* frames, double* sampleRate) override
    {
        *frames = 64;
        *sampleRate = 48000;
        return opens;
    }
    bool DriverStart() override { return false; }
    bool DriverStop() override { return true; }

    bool opens;
};

TEST(World, IsTakenApartWhenItsAudioFails)
{
    takePrinted();
    EXPECT_EQ(World_NewWithDriver(testWorldOptions(), BrokenDriver::make<false>), nullptr);
    EXPECT_EQ(World_NewWithDriver(testWorldOptions(), BrokenDriver::make<true>), nullptr);
    EXPECT_EQ(takePrinted(), "could not initialize audio.\nstart audio failed.\n");
}

TEST(World, FinishesTheCommandsUnderWayWhenItEnds)
{
    // Ending after one, two or three buffers catches the staged commands at different points, yet
    // the text must be the same each time.
    for (int buffers = 1; buffers <= 3; ++buffers) {
        {
            Engine engine;
            engine.command("/s_new done 5 0 0");
            // Due a second later, so it is still scheduled when the world ends.
            engine.send(bundle(engine.timeOfFrame(48000), {message("/none")}));
            engine.send(bundle(immediately, {message("/d_recv", {Blob{padDef().bytes()}}),
                                             parseMessage("/b_alloc 0 64"), parseMessage("/cmd stages 0")}));
            engine.step(buffers);
            // No step follows, so this packet is still unhandled when the engine is destroyed.
            engine.send(message("/none"));
        }
        EXPECT_EQ(takePrinted(), "construct 5\nstage 2\nstage 3\nstage 4\ncleanup\ndestroy 5\n");
    }
}

TEST(World, CopiesABufferWhenItHasChanged)
{
    Engine engine;
    SndBuf copy{};
    // Starts as true, so that the false below must have been written by the call.
    bool changed = true;
    EXPECT_EQ(World_CopySndBuf(engine.world(), 16, &copy, false, changed), 8);
    EXPECT_EQ(World_CopySndBuf(engine.world(), 1, &copy, true, changed), 0);
    EXPECT_FALSE(changed);

    engine.command("/b_gen 1 ramp 3");
    World_CopySndBuf(engine.world(), 1, &copy, true, changed);
    EXPECT_TRUE(changed);
    EXPECT_THAT(std::vector(copy.data, copy.data + copy.samples), ElementsAre(0, 1, 2));
    EXPECT_EQ(copy.sampleRate, 48000);

    // Setting a sample does not count as a change: the copy that asks only for changes keeps its
    // 0, and the unconditional one fetches the 9.
    engine.command("/b_set 1 0 9");
    World_CopySndBuf(engine.world(), 1, &copy, true, changed);
    EXPECT_EQ(copy.data[0], 0);
    World_CopySndBuf(engine.world(), 1, &copy, false, changed);
    EXPECT_EQ(copy.data[0], 9);

    engine.command("/b_free 1");
    World_CopySndBuf(engine.world(), 1, &copy, true, changed);
    EXPECT_TRUE(changed && !copy.data && copy.frames == 0);
}

TEST(World, TwoShareNothing)
{
    Engine first, second;
    // Each of these would show in the second engine if state were shared: a sounding synth with
    // the same id, failures switched off, and a missing definition.
    first.run({"/s_new level 5 0 0", "/error 0", "/d_free pad"});
    EXPECT_THAT(second.run({"/s_new pad 5 0 0", "/n_free 6"}),
                ElementsAre("/n_go 5 0 -1 -1 0", "/fail /n_free Node not found"));
    EXPECT_THAT(second.outputs()[0], Each(0.f));
}

// Other replies come this way too and are passed over. The counter is atomic because the replies
// may arrive on a thread other than the one that waits.
void countReply(ReplyAddress* address, const char* data, int size)
{
    if (describe({data, size_t(size)}).starts_with("/synced"))
        ++*static_cast<std::atomic<int>*>(ReplyAddress_Context(address));
}

TEST(World, TakesPacketsFromManyThreadsAndBootsAgain)
{
    constexpr int senders = 4, packetsEach = 100;
    WorldOptions options = testWorldOptions();
    options.mInputDeviceName = options.mOutputDeviceName = "null";
    // /sync stands last in the bundle, so each packet yields one countable answer.
    const std::string work =
        bundle(immediately, {message("/d_recv", {Blob{probeDef("notify", "TestNotify").bytes()},
                                                 Blob{parseMessage("/s_new notify -1 0 0 in 3")}}),
                             parseMessage("/b_alloc 0 64"), message("/status"), message("/sync")});
    takePrinted();
    // The second boot shows that the first left nothing behind that stops a new world.
    for (int boot = 0; boot < 2; ++boot) {
        World* world = World_New(&options);
        ASSERT_TRUE(world);
        std::atomic<int> synced = 0;
        const auto send = [&](const std::string& packet) {
            EXPECT_TRUE(
                World_SendPacketWithContext(world, int(packet.size()), packet.data(), countReply, &synced));
        };
        send(parseMessage("/notify 1"));
        std::vector<std::jthread> threads;
        for (int i = 0; i < senders; ++i) {
            threads.emplace_back([&] {
                for (int packet = 0; packet < packetsEach; ++packet)
                    send(work);
            });
        }
        // Clearing the vector joins the threads, so every packet has been sent before the wait for
        // 4 * 100 answers begins.
        threads.clear();
        EXPECT_TRUE(waitUntil([&] { return synced == senders * packetsEach; }));
        send(message("/quit"));
        // The replies write to synced, so the world has to be gone before that variable leaves
        // scope.
        World_WaitForQuit(world);
    }
}

} // namespace

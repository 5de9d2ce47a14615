/*
 * Follows packets through the server: finding the command by name or number, reading damaged data,
 * answering failures, queueing, and performing bundles on their sample. perform and command send a
 * packet and hand back the replies, while send and step are used apart where a test needs the
 * state in between. Several tests end with an ordinary command or sound, to show that the trouble
 * before it did no lasting harm.
 */
#include "server/audio/audio_driver.h"
#include "server/commands/command_library.h"
#include "tests/server/engine/fixture.h"

using namespace test;

namespace {

// Two spaces, because the name of the command, which would stand between them, is empty here.
const std::string notFound = "/fail  Command not found";

TEST(Dispatch, FindsCommandsByNameAndNumber)
{
    Engine engine;
    // Command number 25 followed by a bare 3 and 0.5, without type tags; the query below shows
    // that it set control bus 3.
    const std::string untagged = int32Bytes(25) + int32Bytes(3) + Argument(0.5f).data;
    engine.perform(untagged);
    EXPECT_THAT(engine.command("c_get 3"), ElementsAre("/c_set 3 0.5"));

    // The failure repeats the name as it was sent, without a slash; a command sent by number is
    // answered with its full name.
    EXPECT_THAT(engine.command("n_free 9"), ElementsAre("/fail n_free Node not found"));
    EXPECT_THAT(engine.perform(int32Bytes(11) + int32Bytes(9)), ElementsAre("/fail /n_free Node not found"));
    EXPECT_THAT(engine.command("/nothing"), ElementsAre("/fail /nothing Command not found"));
    // The reply carries the escape byte unchanged, but the printed line spells it out as \x1b, so
    // that a name cannot steer the terminal.
    EXPECT_THAT(engine.command("/x\x1b[2J"), ElementsAre("/fail /x\x1b[2J Command not found"));
    EXPECT_EQ(takePrinted(), "FAILURE n_free Node not found\nFAILURE /n_free Node not found\n"
                             "FAILURE /nothing Command not found\nFAILURE /x\\x1b[2J Command not found\n");

    for (int number = 0; number <= UINT8_MAX; ++number)
        EXPECT_EQ(server::FindCommandByNumber(number) != nullptr, number <= 62 && number != 13) << number;
    EXPECT_THAT(engine.perform(int32Bytes(13)), ElementsAre(notFound));
}

TEST(Dispatch, SurvivesMalformedPackets)
{
    const std::string query = parseMessage("/c_get 0");
    const std::string answer = "/c_set 0 0.0";
    const std::string head = bundle(immediately, {query});
    const std::string cutPair = parseMessage("/s_get 5 freq amplitude");
    // An element with a negative, zero or too large size ends the bundle: the one answer comes
    // from the query inside head, not from the one after the bad size. An element that has a good
    // size but unusable content costs only itself, as the row with "ab" shows. In cutPair,
    // "amplitude" fills 12 bytes with its zeros; cutting 4 leaves eight letters without an end,
    // which are answered as index 0.
    const std::pair<std::string, Lines> cases[] = {
        {"/n", {notFound}},
        {"/n_free!", {notFound}},
        {head.substr(0, 12), {}},
        {head + int32Bytes(-4) + query, {answer}},
        {head + int32Bytes(0) + int32Bytes(int(query.size())) + query, {answer}},
        {head + int32Bytes(1000) + query, {answer}},
        {bundle(immediately, {"ab", head, query}), {notFound, "/fail #bundle Command not found", answer}},
        {query + "junkjunk", {answer}},
        {cutPair.substr(0, cutPair.size() - 4), {"/n_set 5 freq 440.0 0 0.0"}},
        {message("/n_set", {5, 0, BareTag{'['}, BareTag{'?'}, 1, 2, 3}), {}},
        {message("/d_free", {1, 2.0, Blob{"abc"}, BareTag{'?'}, "nothing"}), {}},
        {message("/" + std::string(20000, 'x')), {"/fail /" + std::string(8114, 'x') + " Command not found"}},
    };
    Engine engine;
    engine.command("/s_new pad 5 0 0");
    for (const auto& [packet, replies] : cases) {
        SCOPED_TRACE(testing::PrintToString(packet.substr(0, 60)));
        EXPECT_EQ(engine.perform(packet), replies);
        // All rows share one engine, so a sound query after each packet shows that nothing of it
        // lingers.
        EXPECT_THAT(engine.perform(query), ElementsAre(answer));
    }
    EXPECT_FALSE(engine.send(""));
}

TEST(Dispatch, ErrorRepliesCanBeSwitchedOff)
{
    const std::string failure = "/fail /n_free Node not found";
    Engine engine;
    // -1 silences failures for the rest of the bundle and -2 ends that silence, so one of the two
    // failures is heard. The closing -1 must not reach into the next bundle, where the unknown
    // mode 5 changes nothing either.
    EXPECT_THAT(engine.run({"/error -1", "/n_free 9", "/error -2", "/n_free 9", "/error -1"}),
                ElementsAre(failure));
    EXPECT_THAT(engine.run({"/error 5", "/n_free 9"}), ElementsAre(failure));
    // A missing or textual mode counts as 0. An unknown command is reported even then.
    for (const char* off : {"/error 0", "/error", "/error text"}) {
        engine.command(off);
        EXPECT_THAT(engine.run({"/n_free 9", "/x"}), ElementsAre("/fail /x Command not found"));
        EXPECT_THAT(engine.run({"/error 1", "/n_free 9"}), ElementsAre(failure));
    }
    // A completion message is a packet of its own: its silence ends with it.
    EXPECT_THAT(engine.perform(message("/b_alloc", {0, 8, 1, Blob{parseMessage("/error -1")}})),
                ElementsAre("/done /b_alloc 0"));
    EXPECT_THAT(engine.command("/n_free 9"), ElementsAre(failure));
}

TEST(Dispatch, AnExhaustedPoolCostsOnlyThePacket)
{
    Engine engine;
    engine.command("/s_new level 5 0 0");
    server::World* world = engine.world();
    // Takes the largest free chunk except for the given number of bytes. The caller has to free
    // the result.
    const auto leaveFree = [world](size_t bytes) {
        return server::World_Alloc(world, server::World_LargestFreeChunk(world) - bytes);
    };

    void* hoard = leaveFree(2000);
    EXPECT_THAT(engine.command("/c_getn 0 4096"),
                ElementsAre(testing::StartsWith("/fail /c_getn alloc failed")));
    void* grown = server::World_Alloc(world, 16);
    try {
        // When the resize throws, the assignment does not happen: grown still points to the old
        // block, which must have stayed valid, as it is freed below.
        grown = server::World_Realloc(world, grown, 4096);
        ADD_FAILURE() << "a resize beyond the pool succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("realloc failed"));
    }
    server::World_Free(world, grown);
    std::vector<void*> crumbs;
    // TryAlloc returns null instead of throwing, so this takes the pool down to its last 16 bytes.
    while (void* crumb = world->mHiddenWorld->mAllocPool.TryAlloc(16))
        crumbs.push_back(crumb);
    takePrinted();
    // A failure is answered all the same, from room that the pool does not hold.
    EXPECT_THAT(engine.run({"/error -1", "/x"}), ElementsAre("/fail /x Command not found"));
    EXPECT_THAT(engine.command("/sync 3"), ElementsAre(testing::StartsWith("/fail /sync alloc failed")));
    EXPECT_THAT(takePrinted(), testing::StartsWith("FAILURE /x Command not found\n"));
    EXPECT_THAT(engine.outputs()[0], Each(0.25f));

    // The crumbs stay taken; the hoard alone gives the engine enough room to work again.
    server::World_Free(world, hoard);
    EXPECT_THAT(engine.command("/n_free 9"), ElementsAre("/fail /n_free Node not found"));
}

TEST(Queues, LoseNoCommandWhenFull)
{
    Engine engine;
    const size_t memory = engine.freeMemory();
    Lines commands, expected;
    for (int id = 0; id < 3000; ++id) {
        commands.push_back(message("/sync", {id}));
        expected.push_back("/synced " + std::to_string(id));
    }
    engine.send(bundle(immediately, commands));
    // More commands than the queues hold at once, so the answers need several steps. They must
    // still come in order and give back all their memory.
    engine.step(12);
    EXPECT_EQ(engine.takeReplies(), expected);
    EXPECT_EQ(engine.freeMemory(), memory);
}

TEST(Queues, RefusePacketsWhenFull)
{
    Engine engine;
    int accepted = 0;
    // The engine does not run between these sends, so nothing leaves the queue and the 1024th
    // packet is refused. One step makes room again.
    while (engine.send(message("/none")))
        ++accepted;
    EXPECT_EQ(accepted, 1023);
    engine.step();
    EXPECT_TRUE(engine.send(message("/none")));
}

// Where the clicks of the first channel are.
std::vector<size_t> clicksIn(const Channels& sound)
{
    std::vector<size_t> frames;
    for (size_t frame = 0; frame < sound[0].size(); ++frame) {
        if (sound[0][frame] != 0)
            frames.push_back(frame);
    }
    return frames;
}

TEST(Schedule, BundlesFallOnTheirSample)
{
    auto options = testWorldOptions();
    // A hardware buffer of 512 frames spans eight blocks of 64, so bundles must also find their
    // place in the later blocks of a buffer.
    options.mPreferredHardwareBufferFrames = 512;
    Engine engine(options);
    engine.define(soundDef("click", "TestClick"));
    const std::string click = parseMessage("/s_new click -1 0 0");
    // Sent out of order on purpose. Times between samples go to the nearest one: 700.6 becomes 701
    // and 65.4 becomes 65.
    for (const double frame : {1500.0, 130.0, 700.6, 65.4, 513.0})
        engine.send(bundle(engine.timeOfFrame(frame), {click}));
    // Exactly at the end of the first block, which is the first sample of the next.
    engine.send(bundle(engine.timeOfFrame(0) + oscTime(64 / 48000.0), {click}));
    engine.send(bundle(2, {click})); // in the far future, as times compare
    EXPECT_THAT(clicksIn(engine.render(2048)), ElementsAre(64, 65, 130, 513, 701, 1500));
}

TEST(Schedule, ALateBundleRunsAtOnce)
{
    auto options = testWorldOptions();
    options.mVerbosity = 0;
    Engine engine(options);
    engine.define(soundDef("click", "TestClick"));
    takePrinted();
    // 24000 frames at 48000 per second are the half second that the message reports.
    engine.send(bundle(engine.timeOfFrame(-24000), {parseMessage("/s_new click -1 0 0")}));
    EXPECT_THAT(clicksIn(engine.render(128)), ElementsAre(0));
    EXPECT_EQ(takePrinted(), "late 0.500000000\n");

    engine.send(bundle(INT64_MIN, {parseMessage("/s_new click -1 0 0")}));
    EXPECT_THAT(clicksIn(engine.render(128)), ElementsAre(0));
}

// Bundles of one time are performed in the order in which they came, also when earlier ones come in
// between them.
TEST(Schedule, BundlesOfOneTimeLeaveInTheOrderTheyCame)
{
    Engine engine;
    for (int id = 0; id < 8; ++id)
        engine.send(bundle(engine.timeOfFrame(id % 2 ? 5 : 10), {message("/sync", {id})}));
    engine.step(3);
    EXPECT_THAT(engine.takeReplies(), ElementsAre("/synced 1", "/synced 3", "/synced 5", "/synced 7",
                                                  "/synced 0", "/synced 2", "/synced 4", "/synced 6"));
}

TEST(Schedule, OverflowIsRefusedToItsSenderAndClearingDropsEverything)
{
    Engine engine;
    const std::string later =
        bundle(engine.timeOfFrame(64 * 3000), {message("/sync"), message("/n_free", {1})});
    // The loop sends one bundle more than the heap holds. Stepping each time keeps the incoming
    // queue from filling up first.
    for (size_t i = 0; i <= server::BundleHeap::kCapacity; ++i) {
        engine.send(later);
        engine.step();
    }
    // Whoever waits for the "/sync" of the bundle that was dropped hears that it will not come.
    const std::string reason = "too many scheduled bundles (2048); this one was dropped";
    EXPECT_THAT(engine.takeReplies(), ElementsAre("/fail #bundle " + reason, "/fail /sync " + reason));
    engine.step(2);
    EXPECT_EQ(takePrinted(), "FAILURE #bundle " + reason + "\n");
    engine.command("/clearSched");
    engine.step(1000);
    EXPECT_THAT(engine.takeReplies(), IsEmpty());
}

TEST(Blocks, InputsReachTheBusesAndUnwrittenBusesStaySilent)
{
    auto options = testWorldOptions();
    options.mPreferredHardwareBufferFrames = 128;
    Engine engine(options);
    // The outputs take buses 0 and 1 and the inputs follow, so bus 3 is the second input channel.
    engine.define(soundDef("through", "TestIn", {3}));
    // A rising ramp differs at each frame, so a shifted or repeated block would show.
    for (size_t frame = 0; frame < 128; ++frame)
        engine.inputs()[1][frame] = static_cast<float>(frame);
    engine.command("/s_new through 5 0 0");
    EXPECT_EQ(engine.outputs()[0], engine.inputs()[1]);
    EXPECT_THAT(engine.outputs()[1], Each(0.f));
    engine.command("/n_free 5");
    EXPECT_THAT(engine.outputs()[0], Each(0.f));
}

} // namespace

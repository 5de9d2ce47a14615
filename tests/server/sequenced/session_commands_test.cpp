/*
 * Drives the server through its session, definition and plug-in commands and compares the replies,
 * in order, with the expected list. A command runs in stages that alternate between the engine and
 * the side that serves it, and several tests read the order of these stages off the replies or the
 * printed text.
 */
#include "server/core/world.h"
#include "tests/server/support/stepped_server.h"

#include <gmock/gmock.h>

using namespace test;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

TEST(SessionCommands, NotifyRegistersEachClientOnce)
{
    SteppedServer server;
    // One client goes through all rows, so each depends on the one before. `/notify` without an
    // argument succeeds because it unregisters; had it registered, it would have failed as a
    // repeat. That leaves room for 1.0, which registers like 1.
    for (const auto& [words, reply] : {std::pair{"/notify 0", "/fail /notify not registered\n"},
                                       {"/notify 1", "/done /notify"},
                                       {"/notify 1", "/fail /notify notify: already registered\n"},
                                       {"/notify", "/done /notify"},
                                       {"/notify 1.0", "/done /notify"}})
        EXPECT_THAT(server.command(words), ElementsAre(reply));
}

TEST(SessionCommands, SyncFollowsEarlierCommandsAndTheirMemoryComesBack)
{
    SteppedServer server;
    const size_t freeAtStart = World_TotalFree(server.world());
    const std::string completion = bundle(oscTime(1), {parseMessage("/c_set 0 1"), parseMessage("/c_get 0")});
    // The failed read answers from its second stage, before the engine has performed the
    // completion bundle of `/b_alloc`, so its reply comes first although it was sent later.
    // `/synced` waits for both.
    EXPECT_THAT(
        server.perform(
            bundle(immediately, {message("/b_alloc", {0, 8, 1, Blob{completion}}),
                                 parseMessage("/b_allocRead 0 missing"), parseMessage("/sync 7")})),
        ElementsAre(StartsWith("/fail /b_allocRead"), "/c_set 0 1.0", "/done /b_alloc 0", "/synced 7"));
    EXPECT_EQ(World_TotalFree(server.world()), freeAtStart);
}

TEST(SessionCommands, StatusCountsWhatExists)
{
    SteppedServer server;
    DefBuilder def("two");
    def.unit("TestOut", kAudioRate, {0, def.unit("TestTone", kAudioRate, {440})}, 0);
    server.perform(message("/d_recv", {Blob{def.bytes()}, Blob{parseMessage("/s_new two 1000")}}));
    // The 2 counts the units of the single synth, the tone and its output.
    EXPECT_THAT(server.command("/status"),
                ElementsAre(testing::MatchesRegex("/status.reply 1 2 1 1 1 [^ ]+ [^ ]+ 48000.0d 48000.0d")));
}

TEST(DefinitionCommands, RefusedDataFailsAndStillCompletes)
{
    SteppedServer server;
    DefBuilder def("unknown");
    def.unit("NoSuchUnit", kAudioRate, {});
    // The completion message runs even though the definition was refused, hence the reply to
    // `/c_get` between failure and `/done`.
    EXPECT_THAT(server.perform(message("/d_recv", {Blob{def.bytes()}, Blob{parseMessage("/c_get 0")}})),
                ElementsAre(StartsWith("/fail /d_recv "), "/c_set 0 0.0", "/done /d_recv"));

    // The second blob is 8 bytes long and needs no padding, so cutting 4 bytes leaves a size that
    // promises more than is there.
    const std::string cut = message("/d_recv", {Blob{def.bytes()}, Blob{"12345678"}});
    for (const std::string& packet : {message("/d_recv", {Blob{}}), cut.substr(0, cut.size() - 4)})
        EXPECT_THAT(server.perform(packet), ElementsAre("/fail /d_recv wrong argument type"));
}

TEST(PlugInCommands, EndAtAnyStageAndAreCleanedUpOnce)
{
    SteppedServer server;
    // The number is the stage at which the command ends itself, and 0 lets it run through. The
    // completion message needs a successful third stage, so it answers from the third row on;
    // `/done` appears when the fourth succeeds too. Cleanup is printed once in all cases.
    const std::tuple<int, Lines, std::string> rows[] = {
        {2, {}, "stage 2\ncleanup\n"},
        {3, {}, "stage 2\nstage 3\ncleanup\n"},
        {4, {"/c_set 0 0.0"}, "stage 2\nstage 3\nstage 4\ncleanup\n"},
        {0, {"/c_set 0 0.0", "/done stages"}, "stage 2\nstage 3\nstage 4\ncleanup\n"},
    };
    for (const auto& [lastStage, replies, printed] : rows) {
        EXPECT_EQ(server.perform(message("/cmd", {"stages", lastStage, Blob{parseMessage("/c_get 0")}})),
                  replies);
        EXPECT_EQ(takePrinted(), printed);
    }
}

} // namespace

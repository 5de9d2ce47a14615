// Controls, buses, timing and the messages that units send.

#include "tests/plugins/fixture.h"

namespace test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST_F(Units, AudioBusesAddAndAreSilentUnlessWrittenInThisBlock)
{
    ar("BusOut", {10, 1, 2}, 0);
    ar("BusOut", {10, 4}, 0);
    // Bus 127 gets 8, and the 16 meant for the one after it is not heard: two channels read from
    // 127 are 8 and silence.
    ar("BusOut", {127, 8, 16}, 0);
    const Signal both = ar("BusIn", {control("bus", 10)}, 2);
    play({both[0], both[1]});
    EXPECT_THAT(server.render(128), ElementsAre(Each(5), Each(2)));
    send("/n_set 1 bus 127");
    EXPECT_THAT(server.render(128), ElementsAre(Each(8), Each(0)));
    send("/n_set 1 bus -1");
    EXPECT_THAT(server.render(128), Each(Each(0)));

    // Nothing writes bus 10 any more, and the 5 from earlier blocks must not be heard.
    play({ar("BusIn", {10})});
    EXPECT_THAT(listen(128), Each(0));
}

TEST_F(Units, ControlsFollowTheirMappings)
{
    // Shared control 1 is 0.75; 2 lies past the two there are and reads 0, which bus 4 later
    // passes on to x.
    kr("BusOut", {3, kr("Shared", {1}), kr("Shared", {2})}, 0);
    ar("BusOut", {10, ar("Sine", {750, 0})}, 0);
    play({control("x", 7, kAudioRate), kr("BusIn", {3})});
    EXPECT_THAT(server.render(blockSize), ElementsAre(Each(7), Each(0.75)));
    send("/n_set 1 x c4");
    EXPECT_THAT(listen(blockSize), Each(0));
    send("/n_set 1 x a10");
    EXPECT_LT(errorOf(listen(blockSize), [](double i) { return std::sin(turn * i / blockSize); }), 1e-5);
}

TEST_F(Units, ATimedNoteStartsOnItsSampleAndLosesNothingAtItsEnd)
{
    // This envelope stays at 0 and serves as a clock: 120 samples take two whole blocks, 128
    // samples, so the note sounds for samples 100 to 227. The sine's phase of 1 makes its first
    // sample 0.84, which shows a start that is off by one.
    kr("Envelope", {1, 2, 0, 1, -1, 0, 0, 120 / sampleRate, 1, 0});
    ar("BusOutTimed", {0, ar("Sine", {100, 1})}, 0);
    define();
    server.send(bundle(server.timeOfFrame(100), {parseMessage("/s_new test 1 0 0")}));
    const auto note = [](double i) {
        return i < 100 || i >= 228 ? 0 : std::sin(1 + turn * 100 * (i - 100) / sampleRate);
    };
    EXPECT_LT(errorOf(listen(512), note), 1e-5);
    EXPECT_FALSE(isPlaying());
}

TEST_F(Units, TriggersAreSentOnceForEachRise)
{
    server.command("/notify 1");
    const Signal trigger = control("t", 0);
    kr("Trigger", {trigger, 7, 0.5}, 0);
    ar("Report", {trigger, 8, 1.5, 2.5}, 0);
    start();
    // Going from -1 to 1 is a rise, from 1 to 2 is none, and after a return to 0 the next 1 counts
    // again.
    server.command("/n_set 1 t -1");
    EXPECT_THAT(server.command("/n_set 1 t 1"), ElementsAre("/tr 1 7 0.5", "/report 1 8 1.5 2.5"));
    EXPECT_THAT(server.command("/n_set 1 t 2"), ElementsAre());
    EXPECT_THAT(server.command("/n_set 1 t 0"), ElementsAre());
    EXPECT_EQ(server.command("/n_set 1 t 1").size(), 2);
}

} // namespace
} // namespace test

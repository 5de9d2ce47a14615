// The units and generators that use buffers and sound files.

#include "tests/plugins/fixture.h"
#include "tests/support/files.h"

namespace test {
namespace {

using testing::Each;
using testing::ElementsAre;

// Takes a position in cycles, not radians. The sum peaks at about 1.3, so a generator that scaled
// its result down to 1 would not match.
double twoPartials(double cycles)
{
    return std::sin(turn * cycles) + 0.5 * std::sin(2 * turn * cycles);
}

TEST_F(Units, GeneratedCyclesPlayAndFallSilentWhenFreed)
{
    // Buffer 0 has no frames yet, and the command must still be answered as done.
    EXPECT_THAT(server.command("/b_gen 0 harmonics 1.0"), ElementsAre(testing::StartsWith("/done")));
    server.command("/b_alloc 0 2000 1");
    for (const bool asWavetable : {true, false}) {
        server.command(asWavetable ? "/b_gen 0 wavetable 1.0 0.5" : "/b_gen 0 harmonics 1.0 0.5");
        // Both play 300 cycles a second: Table is told so, and Play passes the 2000 frames at 12.5
        // times 48000 / 2000 = 24 cycles.
        play({asWavetable ? ar("Table", {0, 300}) : ar("Play", {0, 12.5, 1, 0})});
        EXPECT_LT(errorOf(listen(4800), [](double i) { return twoPartials(300 * i / sampleRate); }), 1e-4);
    }
    play({ar("Table", {16, 300}), ar("Play", {0, 1, 1, 0}, 2)});
    EXPECT_THAT(server.render(128), Each(Each(0)));
    play({ar("Table", {0, 300}), ar("Play", {0, 1, 1, 0})});
    server.command("/b_free 0");
    EXPECT_THAT(server.render(128), Each(Each(0)));
}

TEST_F(Units, PlayInterpolatesEachChannelAndEnds)
{
    server.command("/b_alloc 0 3 2");
    server.command("/b_setn 0 0 6 2.0 -2.0 4.0 -4.0 8.0 -8.0");
    const Signal both = ar("Play", {0, 0.5, 0, 2}, 2);
    play({both[0], both[1]});
    // At half speed the positions are 0, 0.5, 1, 1.5, 2 and 2.5: between frames 4 and 8 lies 6,
    // and past the last frame its 8 is held until the end at 3.
    EXPECT_THAT(server.render(7),
                ElementsAre(ElementsAre(2, 3, 4, 6, 8, 8, 0), ElementsAre(-2, -3, -4, -6, -8, -8, 0)));
    server.step();
    EXPECT_FALSE(isPlaying());

    // Backwards, play begins at the last frame, and the loop leads from the first one to it again.
    play({ar("Play", {0, -1, 1, 2}, 2)});
    EXPECT_THAT(listen(5), ElementsAre(8, 4, 2, 8, 4));

    // A buffer without frames has nothing to play, and so it ends at once, looping or not.
    for (const float loops : {0.f, 1.f}) {
        play({ar("Play", {5, 1, loops, 2})});
        server.step(2);
        EXPECT_FALSE(isPlaying()) << loops;
    }
}

TEST_F(Units, RecordWritesRoundAndCountsItsPasses)
{
    server.command("/b_alloc 0 100 2");
    const auto& changes = server.world()->mSndBufChangeCounts[0].mChangeCount;
    const int before = changes;
    ar("Record", {0, ar("Sine", {10, 0}), 7}, 0);
    start();
    server.step(4);
    // Four blocks are 256 frames, two full passes over 100 and 56 more. So frame 55 holds the
    // newest sample, 255, and frame 56 still holds 156 from the pass before.
    EXPECT_EQ(changes - before, 2);
    const float* samples = server.world()->mSndBufs[0].data;
    EXPECT_NEAR(samples[2 * 55], std::sin(turn * 10 * 255 / sampleRate), 1e-5);
    EXPECT_NEAR(samples[2 * 56], std::sin(turn * 10 * 156 / sampleRate), 1e-5);
    EXPECT_EQ(samples[1], 7);
}

TEST_F(Units, AFileIsStreamedOutAndBackInWhole)
{
    // 3200 frames go round a buffer of 301 more than ten times, and as 301 is no multiple of 64
    // the seam falls inside blocks.
    constexpr int frames = 50 * blockSize;
    const std::string path = scratchPath("stream.wav");
    const auto tone = [](double i) { return i < frames ? std::sin(turn * 440 * i / sampleRate) : 0; };

    server.command("/b_alloc 0 301 2");
    server.perform(message("/b_write", {0, path, "WAV", "float", 0, 0, 1}));
    ar("FileOut", {0, 0.25, ar("Sine", {440, 0})}, 0);
    start();
    listen(frames);
    // The synth goes before the file is closed, so that nothing is written past `frames`.
    send("/n_free 1");
    server.command("/b_close 0");
    const Sound written = readSound(path);
    ASSERT_EQ(written.channels.at(1).size(), frames);
    EXPECT_LT(errorOf(written.channels[1], tone), 1e-5);

    server.perform(message("/b_read", {0, path, 0, -1, 0, 1}));
    play({ar("FileIn", {0}, 2)[1]});
    // Listening twice as long also shows the silence after the file's end.
    EXPECT_LT(errorOf(listen(2 * frames), tone), 1e-5);
}

} // namespace
} // namespace test

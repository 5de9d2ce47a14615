/*
 * Runs the program as a child process that renders a score offline, then compares the sound file
 * it leaves behind with samples worked out by hand. A score is a run of size-prefixed bundles,
 * passed on standard input where `-N` has `_` in its first place and read from a named file
 * otherwise. The time of the last bundle decides the length of the sound, rounded up to whole
 * blocks, which are 64 samples unless `-z` says otherwise. The fixture moves into a scratch folder
 * first, so the bare file names here and in the options meet there.
 */
#include "tests/server/program/running_synth.h"
#include "tests/support/sound.h"

#include <filesystem>
#include <gmock/gmock.h>

using namespace test;
using testing::HasSubstr;

namespace {

// The size in front counts the bundle alone and not its own four bytes. Without messages the
// record is a bare time stamp, which is enough to lengthen a sound.
std::string record(double seconds, const std::vector<std::string>& messages = {})
{
    const std::string packet = bundle(oscTime(seconds), messages);
    return int32Bytes(int32_t(packet.size())) + packet;
}

// The inner `unit` call is an argument of the outer one, so it runs first and the unit under test
// gets index 0. Its signal goes to bus 1, which the tests find as `channels[1]`.
std::string definition(const char* unitName, const std::vector<Input>& inputs)
{
    DefBuilder def("sound");
    def.unit("TestOut", kAudioRate, {1, def.unit(unitName, kAudioRate, inputs)}, 0);
    return message("/d_recv", {Blob{def.bytes()}});
}

class Rendering : public testing::Test {
protected:
    Rendering() { EXPECT_EQ(chdir(scratchPath().c_str()), 0); }

    static Outcome render(const std::string& score,
                          const std::string& options = "-N _ _ out.wav 44100 WAV float")
    {
        return run(synthCommand("-o 2 " + options), score);
    }
};

TEST_F(Rendering, ABundleTakesEffectAtItsSampleAndTheLastOneEndsTheSound)
{
    // `/status` and `/quit` in the first bundle must neither print anything nor end the rendering:
    // the note one second later still sounds.
    const Outcome outcome =
        render(record(0, {definition("TestClick", {}), message("/status"), message("/quit")})
               + record(1, {parseMessage("/s_new sound 1000")}));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "start time 0\nnextOSCPacket 1\n");
    // Sample 44100 lies in block 689, which covers 44096 to 44159, so the sound ends after 690
    // blocks, at 44160.
    Channels expected(2, std::vector<float>(44160));
    expected[1][44100] = 1;
    EXPECT_TRUE(readSound("out.wav").channels == expected);
}

// Blocks of one sample give the most blocks, each with a duration in OSC units that is not whole. At
// 48 kHz 0.6 s is the end of block 449, which its OSC time, truncated, lies a hair before.
TEST_F(Rendering, ANoteKeepsToItsSampleInALongSoundAndOnABlocksEdge)
{
    struct Case {
        const char* options;
        double seconds;
        size_t frame, frames;
    };
    for (const auto& [options, seconds, frame, frames] : {
             // With blocks of one sample, the block that holds the click is the last one and adds
             // a single frame. In the next row frame 28800 is the first of block 450, so the sound
             // ends at 451 * 64 = 28864.
             Case{"-z 1 -N _ _ out.wav 44100 WAV float", 5, 5 * 44100, 5 * 44100 + 1},
             Case{"-N _ _ out.wav 48000 WAV float", 0.6, 28800, 28864},
         }) {
        const Outcome outcome = render(record(0, {definition("TestClick", {})})
                                           + record(seconds, {parseMessage("/s_new sound 1000")}),
                                       options);
        ASSERT_EQ(outcome.status, 0);
        Channels expected(2, std::vector<float>(frames));
        expected[1][frame] = 1;
        EXPECT_TRUE(readSound("out.wav").channels == expected) << seconds;
    }
}

TEST_F(Rendering, AnInputFileFeedsTheBusesBehindTheOutputs)
{
    ASSERT_EQ(render(record(0, {toneCommand()}) + record(0.1), "-N _ _ in.wav 44100 WAV float").status, 0);
    // Bus 2 is the first one behind the two outputs and receives the first channel of the input
    // file.
    writeFile("score",
              record(0, {definition("TestIn", {2}), parseMessage("/s_new sound 1000")}) + record(0.2));
    EXPECT_THAT(render("", "-Z 100 -N score in.wav out.wav 44100 WAV float").output,
                HasSubstr("WARNING: input file channels didn't match"));

    std::vector<float> input = readSound("in.wav").channels[0];
    EXPECT_NEAR(pitch(input, 44100), toneFrequency, 0.1);
    // The input ends after 69 blocks, or 4416 frames, and the score's 0.2 s take 138 blocks.
    // Growing the vector appends zeros, so the output must be silent once the file has run out.
    input.resize(8832);
    EXPECT_TRUE(readSound("out.wav").channels[1] == input);
    EXPECT_THAT(render("", "-i 1 -a 3 -N score in.wav out.wav 44100 WAV float").output,
                HasSubstr("more channels"));
}

TEST_F(Rendering, AFaultyScoreFailsAndKeepsWhatWasComputed)
{
    // Each ending follows a valid bundle at 1 s. An empty bundle takes 16 bytes and its size 4, so
    // cutting at 19 loses the last byte of the time stamp. The last row has the tag with its
    // terminating zero but no time stamp at all.
    const std::pair<std::string, const char*> rows[] = {
        {record(0.5), "ERROR: Packet time stamps out-of-order.\n"},
        {int32Bytes(8193), "OSC packet too long. > 8192 bytes\n"},
        {record(2).substr(0, 19), "OSC packet not a bundle\n"},
        {int32Bytes(8) + std::string("#bundle", 8), "OSC packet not a bundle\n"},
    };
    for (const auto& [ending, error] : rows) {
        const Outcome outcome = render(record(1) + ending);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.output, HasSubstr(error));
        // 689 whole blocks come before the bundle at sample 44100; the block that contains it is
        // not computed.
        EXPECT_EQ(readSound("out.wav").channels[0].size(), 44096) << error;
    }
}

TEST_F(Rendering, FilesThatCannotBeUsedFail)
{
    const std::pair<const char*, const char*> rows[] = {
        {"-N _ _ out.wav 44100 WAV wide", "Couldn't open non real time output file.\n"},
        {"-N _ _ out.wav 0 WAV float", "Couldn't open non real time output file.\n"},
        {"-N _ _ /dev/full 44100 raw float", "Couldn't write non real time output file: "},
        {"-N _ missing out.wav 44100 WAV float", "Couldn't open non real time input file.\n"},
        {"-N missing _ out.wav 44100 WAV float", "Couldn't open non real time command file.\n"},
        {"-N /dev/null _ out.wav 44100 WAV float", "command file empty.\n"},
    };
    for (const auto& [options, error] : rows) {
        const Outcome outcome = render(record(0), options);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.output, HasSubstr(error));
    }

    // A rendering that does not fit keeps the file that was there.
    const SmallFolder disk(scratchPath("full"), 256 * 1024);
    ASSERT_EQ(render(record(0.1), "-N _ _ full/out.wav 44100 WAV float").status, 0);
    disk.fill("filler");
    const Outcome outcome = render(record(1), "-N _ _ full/out.wav 44100 WAV float");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.output,
                HasSubstr("Couldn't write non real time output file: No space left on device"));
    EXPECT_NEAR(readSound("full/out.wav").channels[0].size(), 4410, 64);
}

// A score read from a file says how long the sound will be, so a header that cannot count it is refused at
// once rather than when the file reaches 4 GiB.
TEST_F(Rendering, AScoreThatItsHeaderCannotCountIsRefusedBeforeItStarts)
{
    // 13000 s * 44100 frames * 8 bytes are 4586400000 bytes, while 6000 s would still fit, so the
    // size has to come from the last record.
    writeFile("long", record(0) + record(6000) + record(13000));
    const Outcome outcome = render("", "-N long _ long.aiff 44100 AIFF float");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.output, HasSubstr("The AIFF header counts at most 4 GiB of samples, and these take "
                                          "4586400000 bytes: write a WAV"));
    EXPECT_FALSE(std::filesystem::exists("long.aiff"));

    writeFile("short", record(0) + record(0.1));
    ASSERT_EQ(render("", "-N short _ short.aiff 44100 AIFF float").status, 0);
    EXPECT_EQ(readSound("short.aiff").channels[0].size(), 4416);
}

} // namespace

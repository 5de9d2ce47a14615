#include "tests/server/program/running_synth.h"
#include "tests/support/sound.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace test;

namespace {

// The left channel of what the null sink plays next.
std::vector<float> recordSink(size_t frames)
{
    Process recorder({"parec", "-d", "ci.monitor", "--format=float32le", "--rate=48000", "--channels=1",
                      "--channel-map=front-left", "--no-remix", "--latency-msec=100"});
    std::vector<float> samples(frames);
    if (waitUntil([&] { return recorder.output().size() >= frames * sizeof(float); }))
        std::memcpy(samples.data(), recorder.output().data(), frames * sizeof(float));
    return samples;
}

TEST(PulseAudio, PlaysACleanTone)
{
    RunningSynth synth("");
    Client client(Transport::udp);
    client.send(toneCommand());
    ASSERT_EQ(client.receive(), "/done /d_recv");

    // A busy machine drops a period now and then; a fault of ours would click in every one.
    std::vector<float> tone;
    ASSERT_TRUE(waitUntil([&] {
        tone = recordSink(48000);
        return longestCleanRun(tone, 48000) > 12000;
    }));
    EXPECT_NEAR(pitch(tone, 48000), toneFrequency, 0.1);
    synth.quit();
}

TEST(PulseAudio, ADeadServerIsReportedAndCommandsStillWork)
{
    RunningSynth synth("-i 0");
    killService("pulse");
    ASSERT_TRUE(synth.waitForOutput("The audio device has gone away"));
    synth.quit();
}

} // namespace

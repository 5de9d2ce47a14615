#include "tests/server/program/running_synth.h"
#include "tests/support/sound.h"

#include <gmock/gmock.h>

using namespace test;
using testing::HasSubstr;

namespace {

TEST(Jack, PlaysACleanToneIntoTheEnabledHardwareChannel)
{
    RunningSynth synth("-O 01");
    Client client(Transport::udp);
    client.send(toneCommand());
    ASSERT_EQ(client.receive(), "/done /d_recv");
    // Without its errors: for an ordinary user it reports that it cannot lock the server's memory.
    EXPECT_EQ(run({"sh", "-c", "jack_lsp -c Quzari:out_1 2>/dev/null"}).output,
              "Quzari:out_1\n   system:playback_2\n");

    // A busy machine drops a period now and then; a fault of ours would click in every one.
    std::vector<float> tone;
    ASSERT_TRUE(waitUntil([&] {
        tone = recordJack({"Quzari:out_1"}, 1).channels[0];
        return longestCleanRun(tone, 48000) > 12000;
    }));
    EXPECT_NEAR(pitch(tone, 48000), toneFrequency, 0.1);
    EXPECT_THAT(synth.quit(), HasSubstr("Number of Devices: 1\n   0 : \"system\"\n"));
}

TEST(Jack, StartAndQuitRepeat)
{
    for (int round = 0; round < 3; ++round)
        RunningSynth("-H system").quit();
}

TEST(Jack, ADeadServerIsReportedAndCommandsStillWork)
{
    RunningSynth synth("");
    killService("jack");
    ASSERT_TRUE(synth.waitForOutput("The audio device has gone away"));
    synth.quit();
}

} // namespace

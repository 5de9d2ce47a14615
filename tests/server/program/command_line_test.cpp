/*
 * Checks how the words of a command become server options, and what the program prints and returns
 * when it cannot start. The first test calls the parser directly, since it reads the resulting
 * options and the words left behind. The others run the program as a process of its own and judge
 * it by its output and, where it must fail, its exit status.
 */
#include "server/program/command_line.h"
#include "tests/server/program/running_synth.h"

#include <gmock/gmock.h>

using namespace test;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

TEST(CommandLine, FillsTheOptionsAndHidesThePassword)
{
    // Not const, because the words point into these texts and the parser writes over the password.
    auto texts = synthCommand(
        "-zzz 100 -b 1000 -l 0 -w 100 -S 1e12 -R -1 -M a b -L -H both -u 0 -B 10.1.2.3 -p secret");
    std::vector<char*> words;
    for (std::string& text : texts)
        words.push_back(text.data());
    const auto line = server::ParseCommandLine(std::span(words).subspan(1));
    ASSERT_TRUE(line);
    const server::WorldOptions& options = line->world;
    // 100 and 1000 come out as the next powers of two, 128 and 1024; 0 logins become 1, and 100
    // wire buffers stay as they are.
    EXPECT_EQ(
        std::tuple(options.mBlockSize, options.mBufferCount, options.mMaxLogins, options.mMaxWireBuffers),
        std::tuple(128, 1024, 1, 100));
    // 1e12 does not fit into 32 bits and ends at the largest value that does.
    EXPECT_EQ(options.mPreferredSampleRate, UINT32_MAX);
    EXPECT_FALSE(options.mPublishServices);
    EXPECT_STREQ(options.mOutputDeviceName, "both");
    EXPECT_EQ(line->udpPort, 0);
    EXPECT_EQ(line->address, 0x0A010203u);
    EXPECT_STREQ(options.mPassword, "secret");
    EXPECT_STREQ(words.back(), "");
}

TEST(CommandLine, ErrorsAreFollowedByTheUsage)
{
    // Rows about addresses and channels name a valid port, so that the error for a missing one
    // cannot take their place. 65536 is the first number out of range, and 2 inputs + 2 outputs
    // need 4 channels, not 3.
    const std::pair<const char*, std::string> rows[] = {
        {"-h", ""},
        {"", "ERROR: There must be a -u and/or a -t options, or -N for nonrealtime.\n"},
        {"-x", "ERROR: Invalid option -x\n"},
        {"u 1", "ERROR: Invalid option u\n"},
        {"-u", "ERROR: Argument expected after option -u\n"},
        {"-M one", "ERROR: More arguments expected after option -M\n"},
        {"-t 65536", "ERROR: A port number 0-65535 is expected after option -t\n"},
        {"-u abc", "ERROR: A port number 0-65535 is expected after option -u\n"},
        {"-u 57110x", "ERROR: A port number 0-65535 is expected after option -u\n"},
        {"-u 1 -B localhost", "ERROR: An IPv4 address is expected after option -B\n"},
        {"-u 1 -B 10.1.2", "ERROR: An IPv4 address is expected after option -B\n"},
        {"-u 1 -i 2 -o 2 -a 3", "ERROR: number of audio bus channels < inputs + outputs.\n"},
        {"-u 1 -i -1", "ERROR: number of audio bus channels < inputs + outputs.\n"},
    };
    for (const auto& [options, error] : rows) {
        const Outcome outcome = run(synthCommand(options));
        EXPECT_EQ(outcome.status, 1);
        // For -h the error is empty, so its output must begin with the usage itself.
        EXPECT_THAT(outcome.output, StartsWith(error + "quzari_synth  options:\n"));
    }
}

TEST(CommandLine, WithoutADeviceTheStartFailsAndNamesTheWayOut)
{
    setenv("ALSA_CONFIG_PATH", "/dev/null", 1); // hides the sound card of a machine that has one
    const Outcome outcome = run(synthCommand("-u 1"));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.output, HasSubstr("-H null\ncould not initialize audio.\n"));
}

// Its home has no folder of synth definitions yet, which is no error.
TEST(CommandLine, AFreshHomeStartsWithoutAnError)
{
    setenv("HOME", scratchPath().c_str(), 1);
    Process synth(synthCommand("-H null -u 57113"));
    // The missing "ERROR" means something only once the start has run to its end.
    ASSERT_TRUE(synth.waitForOutput("server ready"));
    EXPECT_THAT(synth.stop().output, testing::Not(HasSubstr("ERROR")));
}

} // namespace

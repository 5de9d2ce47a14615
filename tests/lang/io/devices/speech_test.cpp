// Speech against the real synthesizer, heard at the null device.

#include "lang/io/speech/speech_player.h"
#include "platform/speech/speech_synthesis.h"
#include "tests/lang/io/devices/device_fixture.h"

namespace {

// Written on the audio device's side and read by the test, hence atomic; global, so that the tests
// reach them without the device, which the player opens for itself.
std::atomic<int64_t> gNumCycles = 0;
std::atomic<int64_t> gNumLoudSamples = 0;

// Stands between the speech player and the null device: to the player it is the device, to the
// null device it is the client. Each cycle passes through it, so the samples can be counted on the
// way.
class ListeningDevice final : public AudioDevice, AudioClient {
public:
    const AudioFormat& format() const override { return mDevice->format(); }

    bool start(AudioClient& client) override
    {
        // Set before the device starts, because process may be called as soon as it does.
        mClient = &client;
        return mDevice->start(*this);
    }

private:
    void process(const AudioCycle& cycle) override
    {
        mClient->process(cycle);
        // The client has filled the outputs by now. Only samples above 0.02 in one channel count:
        // 0.5 does, -0.5 and silence do not.
        gNumLoudSamples += std::count_if(cycle.outputs[1], cycle.outputs[1] + cycle.frames,
                                         [](float sample) { return sample > 0.02; });
        // Counted last, so that whoever sees the new number of cycles also sees the loud samples
        // of that cycle.
        ++gNumCycles;
    }
    void deviceLost() override {}

    AudioClient* mClient = nullptr;
    const std::unique_ptr<AudioDevice> mDevice =
        AudioDevice::open({.output = {.device = kNullAudioDevice, .channels = 2}});
};

class Speech : public DeviceTest {
protected:
    void SetUp() override
    {
        gOpenSpeechOutput = []() -> std::unique_ptr<AudioDevice> {
            return std::make_unique<ListeningDevice>();
        };
        DeviceTest::SetUp();
        ask(R"(~log = List.new;
               Speech.wordAction = { |channel| ~log.add(channel) };
               Speech.doneAction = { |channel| ~log.add(\done) })");
    }

    static int64_t loudSamplesInNext(int cycles)
    {
        const int64_t before = gNumLoudSamples, end = gNumCycles + cycles;
        // With 100 cycles behind it, a call for 20 waits until 120 have been counted; more may
        // pass before the condition is looked at again.
        EXPECT_TRUE(runUntil([&] { return gNumCycles >= end; }));
        return gNumLoudSamples - before;
    }
};

} // namespace

TEST_F(Speech, ReportsEachWordAndThenTheEnd)
{
    // Channel 40 is taken as 31, the highest. The second text therefore meets a busy channel and
    // is refused, and the log holds just the three words of the first.
    ask(R"(Speech.setVoice(31, 1).setRate(31, 300).speak("seven green bottles", 40).speak("more", 31))");
    EXPECT_EQ(posted(), "voice 31 already speaking\n");
    EXPECT_TRUE(becomes("Speech.isSpeaking(31)", "false"));
    EXPECT_EQ(ask("~log.asArray"), "[31, 31, 31, done]");
    // The exchange also clears the count for the silent texts that follow.
    EXPECT_GT(gNumLoudSamples.exchange(0), 1000);

    ask(R"(~log.clear; Speech.setVolume(0, 0).speak("hush").speak("", 1))");
    // One end comes from "hush" on channel 0, the other from the empty text on channel 1, which
    // has no word to report but still ends.
    EXPECT_TRUE(becomes("~log.count(_ == \\done)", "2"));
    EXPECT_EQ(gNumLoudSamples, 0);
}

TEST_F(Speech, PausesAndStopsWithoutDisturbingTheNextText)
{
    ask(R"(Speech.speak(Array.fill(500) { "long" }.join(" ")))");
    ASSERT_TRUE(becomes("~log.notEmpty", "true"));
    ask("Speech.pause");
    // Lets the cycles that were under way at the pause go by, so that the next count starts in
    // silence.
    loudSamplesInNext(2);
    EXPECT_EQ(loudSamplesInNext(20), 0);
    ask("Speech.resume");
    EXPECT_GT(loudSamplesInNext(50), 0);

    EXPECT_EQ(ask("Speech.stop(0, true).isSpeaking"), "false");
    ask(R"(~log.clear; Speech.speak("quite another"))");
    EXPECT_TRUE(becomes("Speech.isSpeaking", "false"));
    // Two words and one end belong to the new text; a late report from the stopped one would add
    // to them.
    EXPECT_EQ(ask("~log.asArray"), "[0, 0, done]");
    EXPECT_EQ(loudSamplesInNext(20), 0);

    ask(R"(Speech.speak("cut off by the compiler"))");
    ASSERT_TRUE(compileLibrary());
    EXPECT_EQ(ask("Speech.isSpeaking"), "false");
}

// A long text is spoken piece by piece, so that it starts at once and holds up no other channel.
TEST_F(Speech, ALongTextStartsAtOnceAndEveryChannelSpeaksOnItsOwn)
{
    ask(R"(~long = Array.fill(9000) { "word" }.join(" "))");
    gNumLoudSamples = 0;
    const double asked = test::monotonicSeconds();
    ask("Speech.speak(~long, 10)");
    ASSERT_TRUE(runUntil([] { return gNumLoudSamples > 0; }));
    const double untilHeard = test::monotonicSeconds() - asked;

    ask(R"(~log.clear; Speech.speak("short", 20))");
    const double askedAgain = test::monotonicSeconds();
    // Only channel 20 can have ended: the 9000 words on channel 10 are still being spoken, as the
    // check of isSpeaking(10) below confirms.
    ASSERT_TRUE(becomes("~log.includes(\\done)", "true"));
    const double untilSpoken = test::monotonicSeconds() - askedAgain;
    // Rendering the whole long text first took seven seconds; a piece takes a few hundredths.
    EXPECT_LT(untilHeard, 1);
    EXPECT_LT(untilSpoken, 2);
    EXPECT_EQ(ask("[Speech.isSpeaking(10), ~log.includes(10), ~log.includes(20)]"), "[true, true, true]");
    ask("Speech.stop(10)");
}

TEST_F(Speech, ChecksItsArguments)
{
    expectAnswers({
        {"Speech.reset(31).name", "Speech"},
        {"Speech.reset(32)", "5004"},
        {"Speech.setRate(32, 100)", "5004"},
        {"Speech.isSpeaking(-1)", "5004"},
        {"Speech.prStop(0, 3)", "5004"},
        {"Speech.setVoice(0, 0)", "5000"},
        {"Speech.setVoice(0, 30000)", "5000"},
        {"Speech.speak(5)", "5002"},
    });
    const std::string voices = std::to_string(numSpeechVoices());
    // The call, the end of the primitive's name and the reason. Two values are there for a
    // particular slip: 0 / 0 is nan, for which both x < 80 and x > 450 are false, and 65537 would
    // become the valid voice 1 if it were cut to 16 bits.
    const std::tuple<std::string, std::string, std::string> refusals[] = {
        {"setRate(0, 0)", "Rate", "A rate is from 80 to 450, not 0."},
        {"setRate(0, 79)", "Rate", "A rate is from 80 to 450, not 79."},
        {"setRate(0, 451)", "Rate", "A rate is from 80 to 450, not 451."},
        {"setRate(0, 0 / 0)", "Rate", "A rate is from 80 to 450, not nan."},
        {"setPitch(0, 101)", "Pitch", "A pitch is from 0 to 100, not 101."},
        {"setPitch(0, -1)", "Pitch", "A pitch is from 0 to 100, not -1."},
        {"setModulation(0, 100.5)", "PitchMod", "A modulation is from 0 to 100, not 100.5."},
        {"setVolume(0, 1.5)", "Volume", "A volume is from 0 to 1, not 1.5."},
        {"setVoice(0, 0)", "Voice", "There are " + voices + " voices, counted from 1: there is no voice 0."},
        {"setVoice(0, 65537)", "Voice",
         "There are " + voices + " voices, counted from 1: there is no voice 65537."},
    };
    for (const auto& [code, primitive, message] : refusals) {
        EXPECT_EQ(ask("try { Speech." + code + " } { |e| e.message }"),
                  "Primitive '_SetSpeech" + primitive + "' failed: " + message);
    }
    // The ends of the ranges are themselves allowed.
    expectAnswers({{"Speech.setRate(0, 80).setRate(0, 450).setPitch(0, 0).setVolume(0, 1).name", "Speech"}});
}

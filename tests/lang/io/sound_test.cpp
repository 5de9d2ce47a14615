// From code to sound: the real `qzlang`, recorded from JACK or rendered.

#include "foundation/files/folders.h"
#include "lang/io/synthesis/internal_server.h"
#include "platform/audio/audio_backend.h"
#include "platform/jack_client.h"
#include "server/server.h"
#include "tests/lang/runtime/running_library.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sound.h"
#include "tests/support/timed_recorder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <future>
#include <pthread.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr double sampleRate = 48000;

const std::string pingDef = R"(
    SynthDef(\ping, { |freq = 440|
        var level = Envelope.kr(Env([0, 0.2, 0], [0.01, 0.4]), doneAction: 2);
        BusOutTimed.ar(0, Pan.ar(Sine.ar(freq) * level, 0))
    }).send;)";
const std::string pingNotes = R"([60, 64, 67].do { |note| Synth(\ping, [\freq, note.midicps]); 0.25.wait })";
constexpr double pingPitches[] = {261.626, 329.628, 391.995};

std::vector<std::string> playing(const std::string& code)
{
    const std::string path = test::scratchPath("piece.qz");
    test::writeFile(path, code);
    return {test::binPath("qzlang"), "--wait", path};
}

std::vector<float> record(int seconds)
{
    return test::recordJack({"Quzari:out_1"}, seconds).channels[0];
}

test::Sound render(const std::string& code, double seconds)
{
    // The name would be a command if it were not quoted.
    const std::string path = test::scratchPath("it's $(exit).wav");
    const test::Outcome outcome = test::run({test::binPath("qzlang"), "-e",
                                             "CommandFile.capture(" + std::to_string(seconds) + ") {\n" + code
                                                 + "\n}.render(\"" + path + "\", sampleFormat: \"float\")"});
    EXPECT_EQ(outcome.output, "a CommandFile\n");
    return test::readSound(path);
}

// A note of 5 ms that begins at full level, for every onset of a piece in which two routines play on a
// TempoClock that changes its tempo, SystemClock plays, and tasks schedule others on both clocks.
const std::string tickDef = R"(
    SynthDef(\tick, { |freq = 440|
        var level = Envelope.kr(Env([0.2, 0.2, 0], [0.004, 0.001]), doneAction: 2);
        BusOutTimed.ar(0, Pan.ar(Sine.ar(freq, 0.5pi) * level, 0))
    }).send;)";
const std::string clocksPiece = R"({
    var t = TempoClock(2), count = 0;
    Routine {
        8.do { |i|
            Synth(\tick);
            if (i == 1) { t.sched(0.5) { Synth(\tick, [\freq, 330]); nil } };
            1.wait;
        }
    }.play(t);
    Routine {
        0.75.wait;
        3.do { Synth(\tick, [\freq, 660]); 0.5.wait };
        t.tempo = 5;
        SystemClock.sched(0.3) { Synth(\tick, [\freq, 990]); nil };
    }.play(t);
    SystemClock.sched(0.3) { Synth(\tick, [\freq, 880]); count = count + 1; if (count < 3) { 0.9 } };
})";
constexpr double clocksPieceOnsets[] = {0,   0.3,   0.375, 0.5,   0.625, 0.75,  0.875, 1,
                                        1.2, 1.275, 1.425, 1.475, 1.675, 1.875, 2.075, 2.1};

// The first sample of each note, which follows at least 5 ms of silence.
std::vector<double> onsets(std::span<const float> samples)
{
    return test::onsets(samples, 240);
}

// Whether some fifth of a second has that pitch.
bool holdsPitch(std::span<const float> samples, double frequency)
{
    constexpr size_t window = 9600;
    for (size_t start = 0; start + window <= samples.size(); start += window / 4) {
        if (test::amplitudeAt(samples.subspan(start, window), sampleRate, frequency) > 0.07)
            return true;
    }
    return false;
}

} // namespace

TEST(Sound, AFunctionPlaysUntilTheProcessIsStopped)
{
    test::Process language(playing(R"(
        { Sine.ar(440) * 0.1 }.play;
        Routine { loop { Server.default.sync; "playing".postln; 0.1.wait } }.play;
        OSCListener(\stop, { thisProcess.stop; Server.default.sync { "stopped".postln } });)"));
    ASSERT_TRUE(language.waitForOutput("playing"));
    const std::vector<float> tone = record(1);
    EXPECT_NEAR(test::pitch(tone, sampleRate), 440, 0.5);
    EXPECT_NEAR(test::peak(tone), 0.1, 0.001);

    test::run({"oscsend", "127.0.0.1", "57120", "/stop"});
    ASSERT_TRUE(language.waitForOutput("stopped"));
    EXPECT_EQ(test::peak(record(1)), 0);
    EXPECT_EQ(language.stop().status, 0);
}

TEST(Sound, ARoutinePlaysItsPitches)
{
    test::Process language(playing(pingDef + "Routine { loop { " + pingNotes + " } }.play"));
    // A dropout on a busy machine may spoil one recording.
    EXPECT_TRUE(test::waitUntil([] {
        const std::vector<float> notes = record(2);
        return std::ranges::all_of(pingPitches, [&](double pitch) { return holdsPitch(notes, pitch); })
               && !holdsPitch(notes, 440);
    }));
    const test::Outcome outcome = language.stop();
    EXPECT_THAT(outcome.output, Not(HasSubstr("FAILURE")));
    EXPECT_EQ(outcome.status, 0);
}

// Each note must be the same samples as that note played alone at time 0. The second falls in the middle of
// a block and the third on a block's edge.
TEST(Sound, RenderedNotesStartOnTheirExactSamples)
{
    constexpr size_t samplesPerNote = 12000;
    std::vector<float> rest = render(pingDef + "Routine { " + pingNotes + " }.play", 1).channels[0];
    size_t onset = 0;
    for (const std::string note : {"60", "64", "67"}) {
        const auto alone =
            render(pingDef + "Synth(\\ping, [\\freq, " + note + ".midicps])", 0.45).channels[0];
        EXPECT_NEAR(test::pitch(alone, sampleRate), pingPitches[onset / samplesPerNote], 0.5);
        for (size_t i = 0; i < alone.size(); ++i)
            rest.at(onset + i) -= alone[i];
        onset += samplesPerNote;
    }
    EXPECT_LT(test::peak(rest), 1e-6);
}

TEST(Sound, ARenderHoldsTheNotesOfEveryClockAtTheirLiveTimes)
{
    const std::vector<double> rendered = onsets(render(tickDef + clocksPiece + ".value", 2.5).channels[0]);
    ASSERT_EQ(rendered.size(), std::size(clocksPieceOnsets));
    for (size_t i = 0; i < rendered.size(); ++i)
        EXPECT_NEAR(rendered[i], clocksPieceOnsets[i] * sampleRate, 1) << i;

    test::Process language(playing(tickDef + "p = " + clocksPiece + R"(;
        OSCListener(\go, { p.value });
        Server.default.sync { "ready".postln };)"));
    ASSERT_TRUE(language.waitForOutput("ready"));
    // Each note must sound at the time at which the render put it, to a sample. A dropout on a busy machine
    // may spoil one recording.
    EXPECT_TRUE(test::waitUntil([&] {
        const test::TimedRecorder recorder("Quzari:out_1", 4);
        if (!recorder.isConnected())
            return false;
        test::run({"oscsend", "127.0.0.1", "57120", "/go"});
        if (!test::waitUntil([&] { return recorder.isFull(); }))
            return false;
        const std::vector<double> live = onsets(recorder.samples());
        if (live.size() != rendered.size())
            return false;
        // How much later on the clock than in the render each note sounded; the piece began at the median.
        std::vector<double> delays;
        for (size_t i = 0; i < live.size(); ++i)
            delays.push_back(recorder.timeOf(live[i]) * sampleRate - rendered[i]);
        std::vector<double> sorted = delays;
        std::ranges::nth_element(sorted, sorted.begin() + ptrdiff_t(sorted.size() / 2));
        const double start = sorted[sorted.size() / 2];
        return std::ranges::all_of(delays, [&](double delay) { return std::abs(delay - start) <= 1; });
    }));
    EXPECT_EQ(language.stop().status, 0);
}

TEST(Sound, TheHelpTellsHowToStopAndHowToRenderAPiece)
{
    const std::string help = test::run({test::binPath("qzlang"), "--help"}).output;
    EXPECT_THAT(help, HasSubstr("thisProcess.stop"));
    const size_t start = help.find("CommandFile");
    ASSERT_NE(start, std::string::npos);
    const std::string line = help.substr(start, help.find('\n', start) - start);

    ASSERT_EQ(chdir(test::scratchPath().c_str()), 0);
    test::writeFile("piece.qz", tickDef + clocksPiece + ".value");
    EXPECT_EQ(test::run({test::binPath("qzlang"), "-e", line}).output, "a CommandFile\n");
    const std::vector<float> piece = test::readSound("piece.wav").channels[0];
    EXPECT_EQ(piece.size(), 20 * sampleRate);
    EXPECT_EQ(onsets(piece).size(), std::size(clocksPieceOnsets));
}

TEST(Sound, AWideMixFitsTheWireBuffers)
{
    const test::Sound sound = render("{ [(Sine.ar((1..100) * 100) * 0.005).sum, 0] }.play", 0.5);
    EXPECT_NEAR(test::amplitudeAt(sound.channels[0], sampleRate, 10000), 0.005, 0.0002);
    EXPECT_EQ(test::peak(sound.channels[1]), 0);
}

TEST(Sound, EveryExampleRendersUnclippedAndPlays)
{
    const std::vector<std::string> examples = qz_Glob(test::sourcePath("examples/*.qz").c_str());
    ASSERT_FALSE(examples.empty());
    for (const std::string& path : examples) {
        SCOPED_TRACE(path);
        const test::Sound sound = render(test::readFile(path), 28);
        for (const std::span<const float> channel : sound.channels) {
            EXPECT_GT(test::rms(channel), 0.02);
            EXPECT_LT(test::peak(channel), 1);
            EXPECT_EQ(test::peak(channel.last(size_t(sampleRate / 2))), 0);
        }

        test::Process language({test::binPath("qzlang"), "--wait", path});
        EXPECT_TRUE(test::waitUntil([] { return test::peak(record(1)) > 0.02; }));
        const test::Outcome outcome = language.stop();
        EXPECT_THAT(outcome.output, Not(HasSubstr("FAILURE")));
        EXPECT_EQ(outcome.status, 0);
        // JACK takes the client of a program that has ended away a moment later, and would give the next
        // program's client a numbered name meanwhile.
        EXPECT_TRUE(test::waitUntil(
            [] { return test::run({"jack_lsp"}).output.find("Quzari:") == std::string::npos; }));
    }
}

using ScopeBuffer = RunningLibrary;

TEST_F(ScopeBuffer, IsCopiedWhileServersComeAndGo)
{
    ASSERT_TRUE(openLanguagePort());
    BufferCopy copy;
    bool changed = true;
    EXPECT_EQ(getScopeBuf(0, copy, changed), primOk);
    EXPECT_FALSE(changed);

    for (int frames = 100; frames < 105; ++frames) {
        const std::string code = "Server.default.quit; Buffer(" + std::to_string(frames) + ")";
        enterLanguageNow(OSAccess::Denied, [&](LanguageEntry&) { evaluate(code); });
        EXPECT_TRUE(
            test::waitUntil([&] { return !getScopeBuf(0, copy, changed) && copy.frames() == frames; }));
    }
    EXPECT_EQ(getScopeBuf(1 << 20, copy, changed), primFailed);
}

// A signal that the program handles, which may go to any thread, never holds the audio thread up.
TEST(Sound, TheAudioThreadHoldsBackTheSignalsThatTheProgramHandles)
{
    struct MaskProbe final : AudioClient {
        std::atomic<bool> seen = false;
        sigset_t mask{};
        void process(const AudioCycle&) override
        {
            if (!seen) {
                pthread_sigmask(SIG_BLOCK, nullptr, &mask);
                seen = true;
            }
        }
        void deviceLost() override {}
    } probe;
    const std::unique_ptr<AudioBackend> backend =
        openJackBackend(AudioRequest{.output = {.channels = 2}}, DeviceChoice::namedOrDefault);
    ASSERT_TRUE(backend);
    ASSERT_TRUE(backend->start(probe));
    ASSERT_TRUE(test::waitUntil([&] { return probe.seen.load(); }));
    for (const int number : {SIGINT, SIGTERM, SIGUSR1})
        EXPECT_TRUE(sigismember(&probe.mask, number)) << strsignal(number);
}

// Other programs find our sound as "Quzari:out_1". The first client of ours takes that name even while a
// client that is closing, as that of a run that just ended can be, still holds it; those opened beside it
// take numbers at once, and so does one whose name another program keeps.
TEST(Sound, OurFirstClientWaitsForItsNameAndTheOthersTakeNumbers)
{
    const OwnedJackClient probe = connectToJack("probe");
    ASSERT_TRUE(probe);
    const auto hasPort = [&](const char* name) { return jack_port_by_name(probe.get(), name) != nullptr; };
    const auto open = [] {
        return openJackBackend(AudioRequest{.output = {.channels = 2}}, DeviceChoice::namedOrDefault);
    };
    test::Process holder({"jack_metro", "-n", "Quzari", "-b", "60"});
    ASSERT_TRUE(test::waitUntil([&] { return hasPort("Quzari:60_bpm"); }));
    EXPECT_TRUE(open() && hasPort("Quzari-01:out_1")) << "a name that another program keeps";

    auto opening = std::async(std::launch::async, open);
    EXPECT_EQ(opening.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "took a number while the name was held";
    holder.stop();
    const std::unique_ptr<AudioBackend> first = opening.get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(hasPort("Quzari:out_1"));

    // Waiting for the name would take 3 s.
    const double start = test::monotonicSeconds();
    const std::unique_ptr<AudioBackend> second = open();
    EXPECT_LT(test::monotonicSeconds() - start, 2);
    EXPECT_TRUE(second && hasPort("Quzari-01:out_1"));
}

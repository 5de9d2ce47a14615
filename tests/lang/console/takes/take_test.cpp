// A take that the language records, through a buffer that streams to a file, is whole however the
// language ends: every sample that was heard is in the file, and its header counts them.

#include "tests/lang/console/session.h"
#include "tests/support/files.h"
#include "tests/support/sound.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <csignal>

namespace {

constexpr double sampleRate = 48000, rampFrequency = 0.05;
// From one sample of the ramp to the next.
constexpr double rampStep = 2 * rampFrequency * 0.5 / sampleRate;

// A rising ramp, so that each sample tells where it lies: to the speakers and into the take.
std::string recordingCode(const std::string& path)
{
    return "~take = Buffer.streamTo(\"" + path
           + "\", 1, \"WAV\", \"float\");\n"
             "~synth = { var ramp = Saw.ar("
           + std::to_string(rampFrequency)
           + ") * 0.5;"
             " FileOut.ar(~take, ramp); BusOutTimed.ar(0, [ramp, ramp]) }.play;\n"
             "Server.default.sync { \"recording\".postln };\n";
}

// The greatest distance between two samples of the take, which holds one step of the ramp unless
// samples are missing.
double largestStep(const std::vector<float>& take)
{
    double largest = 0;
    for (size_t i = 1; i < take.size(); ++i)
        largest = std::max(largest, double(std::abs(take[i] - take[i - 1])));
    return largest;
}

TEST(Takes, AreWholeHoweverTheLanguageEnds)
{
    using enum Session::Input;
    // Two hundred replies a second, each of which keeps the language for 4 ms.
    const char* const busyReplies = "OSCListener('/tr', { var start = Process.elapsedTime;"
                                    " while { Process.elapsedTime - start < 0.004 } { } });"
                                    " { Trigger.kr(Saw.kr(200)) }.play;\n";
    const struct {
        const char* name;
        Session::Input input;
        const char* typed;       // null ends the input
        int signal;              // sent instead, unless 0
        const char* before = ""; // typed with the recording
    } cases[] = {
        {"0.exit", pipe, "0.exit\n", 0},
        {"0.exit after freeing and quitting", pipe, "~synth.free; ~take.free; Server.default.quit; 0.exit\n",
         0},
        {"the end of the input", pipe, nullptr, 0},
        {"SIGTERM", pipe, "", SIGTERM},
        {"SIGHUP", pipe, "", SIGHUP},
        {"SIGINT", pipe, "", SIGINT},
        {"0.exit at a terminal", terminal, "0.exit\n", 0},
        {"SIGTERM at a terminal", terminal, "", SIGTERM},
        {"SIGHUP at a terminal", terminal, "", SIGHUP},
        // On the thread that hands the server's replies to the language, and on one that it lets in
        // between two replies of a flood that keeps it busy.
        {"0.exit in answer to the server", pipe, "Server.default.sync { 0.exit }\n", 0},
        {"0.exit between two replies", pipe, "0.exit\n", 0, busyReplies},
    };
    for (const auto& [name, input, typed, signal, before] : cases) {
        SCOPED_TRACE(name);
        const std::string path = test::scratchPath("take.wav");
        std::remove(path.c_str());
        Session session(input);
        session.type(recordingCode(path) + before);
        ASSERT_TRUE(session.waitFor("recording\n")) << session.output();
        const std::vector<float> heard = test::recordJack({"Quzari:out_1"}, 1).channels[0];
        ASSERT_FALSE(heard.empty());
        if (signal)
            kill(session.pid(), signal);
        else if (typed)
            session.type(typed);
        else
            session.endInput();
        const test::Outcome outcome = session.finish();
        EXPECT_NE(outcome.status, 128 + SIGKILL) << "the program did not end\n" << outcome.output;

        const std::vector<float> take = test::readSound(path).channels[0];
        ASSERT_GT(take.size(), sampleRate);
        EXPECT_LT(largestStep(take), 2 * rampStep);
        EXPECT_GE(take.back(), heard.back() - rampStep) << "the take ends before what was heard";
    }
}

// A long evaluation, or a recompilation, holds the language lock for longer than the take's buffer lasts.
// The server's replies wait for the language meanwhile, and the take's writes must not wait behind them.
TEST(Takes, StayWholeWhileTheLanguageIsBusy)
{
    const std::string path = test::scratchPath("busy.wav");
    Session session(Session::Input::pipe);
    session.type(recordingCode(path));
    ASSERT_TRUE(session.waitFor("recording\n")) << session.output();
    session.type("var start = Process.elapsedTime; Server.default.sendMsg('/status'); \"busy\".postln;"
                 " while { Process.elapsedTime - start < 2 } { }; \"idle\".postln;\n");
    ASSERT_TRUE(session.waitFor("busy\n")) << session.output();
    // What the server played while the language was held, which the take must hold too. A loaded
    // machine may play fewer samples than the clock on the wall counts, so the take is measured
    // against what was heard.
    const std::vector<float> heard = test::recordJack({"Quzari:out_1"}, 1).channels[0];
    ASSERT_FALSE(heard.empty());
    ASSERT_TRUE(session.waitFor("idle\n")) << session.output();
    session.type("0.exit\n");
    EXPECT_EQ(session.finish().status, 0) << session.output();

    const std::vector<float> take = test::readSound(path).channels[0];
    EXPECT_GT(take.size(), heard.size());
    EXPECT_LT(largestStep(take), 2 * rampStep);
    EXPECT_GE(take.back(), heard.back() - rampStep) << "the take ends before what was heard";
}

// A server that the language launched is told to quit before 0.exit ends the language, and is given the
// time to close its take.
TEST(Takes, OfALaunchedServerAreWholeAfter0Exit)
{
    const std::string path = test::scratchPath("launched.wav");
    Session session(Session::Input::pipe);
    session.type("r = Server(NetAddr(\"127.0.0.1\", 57170), ServerOptions.new.device_(\"null\"));\n"
                 "r.boot { ~take = Buffer.streamTo(\""
                 + path
                 + "\", 1, \"WAV\", \"float\", r);"
                   " { FileOut.ar(~take, Saw.ar("
                 + std::to_string(rampFrequency)
                 + ") * 0.5) }.play(nil, r);"
                   " r.sync { \"recording\".postln; SystemClock.sched(1) { 0.exit } } };\n");
    ASSERT_TRUE(session.waitFor("recording\n")) << session.output();
    EXPECT_EQ(session.finish().status, 0) << session.output();
    const std::vector<float> take = test::readSound(path).channels[0];
    EXPECT_GT(take.size(), 0.9 * sampleRate);
    EXPECT_LT(largestStep(take), 2 * rampStep);
}

} // namespace

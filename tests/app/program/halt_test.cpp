// A runaway loop in the real program, stopped by its key or by a signal, with a tone playing and work
// unsaved.
#include "tests/app/support/real_program.h"
#include "tests/support/sound.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <thread>

using namespace test;
using testing::HasSubstr;

namespace {

constexpr double sampleRate = 48000;
constexpr double quietLevel = 1e-4;

class QuzariHalt : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    void start()
    {
        writeFile(scratchPath("song.qz"), "");
        mProgram.emplace(std::vector{binPath("quzari"), scratchPath("song.qz")});
        ASSERT_TRUE(activateWindow("^song.qz")) << mProgram->output();
    }

    void runAway(const std::string& endless)
    {
        const std::string sign = "runs" + std::to_string(mRunaways++);
        evaluateByKey(signCode(sign) + "; " + endless);
        ASSERT_TRUE(waitForSign(sign));
    }

    // Starts a tone from the document, and then code that never ends: typed there too, or, with none, the
    // action of the button that fills the window "Knobs", clicked.
    void runAwayWithToneOn(const char* endless)
    {
        evaluateByKey("{ Sine.ar(440) * 0.1 }.play");
        ASSERT_TRUE(waitUntil([] { return rms(record(1).channels[0]) > 0.06; }));
        if (endless)
            return runAway(endless);
        ASSERT_TRUE(activateWindow("^Knobs"));
        xdotool({"getactivewindow", "mousemove", "--window", "%1", "100", "50", "click", "1"});
        ASSERT_TRUE(waitForSign("clicked"));
    }

    static Outcome evaluate(std::string_view code) { return run({binPath("quzari_eval")}, code); }

    // What the language holds as the text of a document, or of the post window.
    static std::string textOf(const std::string& document)
    {
        const std::string path = scratchPath("text");
        EXPECT_EQ(evaluate("File.use(\"" + path + "\", \"w\", _.write(" + document + ".text))").status, 0);
        return readFile(path);
    }

    static Sound record(int seconds) { return recordJack({"Quzari:out_1"}, seconds); }

    std::optional<Process> mProgram;
    int mRunaways = 0;
};

// A recording of the output around a moment. `during` is called once the recording runs.
struct Recording {
    Sound sound;
    double start = 0; // on the monotonic clock
};

template <class During>
Recording recordAround(int seconds, During during)
{
    const std::string path = scratchPath("around.wav");
    std::filesystem::remove(path);
    Process recorder({"jack_rec", "-f", path, "-d", std::to_string(seconds), "Quzari:out_1"});
    EXPECT_TRUE(
        waitUntil([&] { return std::filesystem::exists(path) && std::filesystem::file_size(path) > 4096; }));
    during();
    // It ends as soon as it has written its last frame.
    const Outcome outcome = recorder.finish();
    const double end = monotonicSeconds();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    return {readSound(path), end - seconds};
}

// Whether a signal sent to the process waits to be taken. One sent meanwhile would merge with it.
bool hasPendingSignal(pid_t pid)
{
    const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    return status.find("\nShdPnd:\t0000000000000000\n") == std::string::npos;
}

// The moment from which the recording stays silent.
double silentFrom(const Recording& recording)
{
    const std::vector<float>& samples = recording.sound.channels.at(0);
    size_t last = samples.size();
    while (last > 0 && std::abs(samples[last - 1]) < quietLevel)
        --last;
    return recording.start + double(last) / sampleRate;
}

} // namespace

// F6 on the main thread's runaway: an evaluation's, pressed in the document, and a button's action, pressed
// in the button's window; Shift+F6 on the system clock's; and F6 on a loop that waits for a command.
TEST_F(QuzariHalt, TheKeyHaltsTheRunawayLoopSilencesTheServerAndKeepsTheWork)
{
    ASSERT_EQ(evaluate("QZButton(QZWindow(\"Knobs\", Rect(100, 100, 200, 100)).front, Rect(0, 0, 200, 100))"
                       ".states_([[\"Spin\"]]).action_ { "
                       + signCode("clicked") + "; loop { 1 } }")
                  .status,
              0);
    ASSERT_TRUE(activateWindow("^Knobs"));
    ASSERT_TRUE(activateWindow("^song.qz"));
    struct Case {
        const char* endless;
        const char* window;
        const char* key;
        const char* posted;
    };
    const char* inEvaluation = "Interrupted in a function, run by Main:interpretPrintCmdLine.";
    for (const Case& runaway :
         {Case{"loop { 1 }", "song.qz", "F6", inEvaluation},
          Case{nullptr, "Knobs", "F6", "Interrupted in a function, run by QZButton:doAction."},
          Case{"Routine { loop { 1 } }.play", "song.qz", "shift+F6",
               "Interrupted in a function, run by Routine:awake."},
          Case{"loop { \"sleep 30\".system }", "song.qz", "F6", inEvaluation}}) {
        SCOPED_TRACE(std::string(runaway.key) + " in " + runaway.window);
        ASSERT_NO_FATAL_FAILURE(runAwayWithToneOn(runaway.endless));
        ASSERT_TRUE(activateWindow(std::string("^") + runaway.window));
        double pressed = 0, answered = 0;
        const Recording recording = recordAround(2, [&] {
            Process answer({binPath("quzari_eval")}, "1");
            pressed = monotonicSeconds();
            pressKeys(runaway.key);
            EXPECT_EQ(answer.finish().status, 0);
            answered = monotonicSeconds();
        });
        const double silent = silentFrom(recording);
        std::printf("%s in %s: key to answer %.3f s, key to silence %.3f s\n", runaway.key, runaway.window,
                    answered - pressed, silent - pressed);
        EXPECT_LT(answered - pressed, promptAnswerSeconds);
        EXPECT_LT(silent - pressed, 0.5);
        EXPECT_EQ(peak(record(1).channels[0]), 0);
        EXPECT_THAT(textOf("CocoaDocument.postWindow"), HasSubstr(runaway.posted));
        ASSERT_TRUE(activateWindow("^song.qz"));
    }

    // The document holds all that was typed, unsaved, and can still take it back.
    const std::string tone = "{ Sine.ar(440) * 0.1 }.play\n";
    const std::string typed = tone + signCode("runs0") + "; loop { 1 }\n" + tone + tone + signCode("runs1")
                              + "; Routine { loop { 1 } }.play\n" + tone + signCode("runs2")
                              + "; loop { \"sleep 30\".system }\n";
    EXPECT_EQ(textOf("CocoaDocument.current"), typed);
    pressKeys("ctrl+z");
    EXPECT_TRUE(waitUntil([&] {
        const std::string text = textOf("CocoaDocument.current");
        return text.size() < typed.size() && typed.starts_with(text);
    }));
}

// A function that the views call on their own, halted by one press: the repaints, animation steps, clicks
// and keys that follow leave it alone, and the program keeps answering, until the code gives a new one.
TEST_F(QuzariHalt, TheKeyHaltsAFunctionThatTheViewsCallOnTheirOwnUntilItIsReplaced)
{
    ASSERT_EQ(evaluate("w = QZWindow(\"Drawing\", Rect(300, 850, 240, 100)); "
                       "u = QZUserView(w, Rect(0, 0, 240, 100)); w.front")
                  .status,
              0);
    ASSERT_TRUE(activateWindow("^Drawing"));
    const auto repaint = [] {
        xdotool({"search", "--name", "^Drawing", "windowunmap", "--sync", "windowmap", "--sync"});
        ASSERT_TRUE(activateWindow("^Drawing"));
    };
    const auto animationSteps = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
    const auto click = [] {
        xdotool({"getactivewindow", "mousemove", "--window", "%1", "100", "50", "click", "1"});
    };
    const auto key = [] { pressKeys("a"); };
    struct Case {
        std::string setUp; // before the function is given
        const char* function;
        const char* halted;         // the message and its receiver
        std::function<void()> call; // what calls the function
    };
    const char* inView = "\" of a QZUserView in the window \"Drawing\".";
    for (const Case& runaway : {Case{"", "u.drawAction", "draw", repaint},
                                Case{"u.animate = true; ", "u.drawAction", "draw", animationSteps},
                                Case{"u.animate = false; ", "u.mouseDownAction", "mouseDown", click},
                                Case{"u.focus; ", "u.keyDownAction", "keyDown", key},
                                Case{"u.drawAction = nil; ", "w.drawAction",
                                     "callDrawHook\" of the window \"Drawing\".", repaint}}) {
        SCOPED_TRACE(runaway.setUp + runaway.function);
        const std::string sign = "runs" + std::to_string(mRunaways++);
        const auto give = [&](const std::string& body) {
            ASSERT_EQ(evaluate(runaway.setUp + runaway.function + " = { " + body + " }").status, 0);
        };
        const std::string halted = runaway.halted;
        const std::string line =
            "The stop key halted \"" + (halted.ends_with('.') ? halted : halted + inView);
        const size_t linesBefore = occurrences(textOf("CocoaDocument.postWindow"), line);
        give(signCode(sign) + "; loop { 1 }");
        runaway.call();
        ASSERT_TRUE(waitForSign(sign));

        const double pressed = monotonicSeconds();
        Process answer({binPath("quzari_eval")}, "1");
        pressKeys("F6");
        EXPECT_EQ(answer.finish(3).status, 0);
        EXPECT_LT(monotonicSeconds() - pressed, promptAnswerSeconds);

        std::filesystem::remove(scratchPath(sign));
        runaway.call();
        runaway.call();
        EXPECT_EQ(Process({binPath("quzari_eval")}, "1").finish(3).status, 0);
        EXPECT_FALSE(std::filesystem::exists(scratchPath(sign)));
        EXPECT_EQ(occurrences(textOf("CocoaDocument.postWindow"), line), linesBefore + 1);

        const std::string again = sign + "again";
        give(signCode(again));
        runaway.call();
        EXPECT_TRUE(waitForSign(again));
    }
}

// Tasks that ask to run again at once, on either kind of clock, let the program answer; and they, and a
// search that would take for ever on the main thread, are halted by either key, each with its line.
TEST_F(QuzariHalt, TheKeysHaltTasksThatRunAgainAtOnceAndALongSearch)
{
    const char* sanity = "[1 + 2, \"ab\" ++ \"c\", (1..5).sum]";
    struct Case {
        const char* endless; // leaves the sign where it says SIGN, once it has begun
        const char* key;
    };
    for (const Case& runaway :
         {Case{"SystemClock.sched(0, { SIGN; SystemClock.sched(0, { 0 }); nil })", "F6"},
          Case{"Routine { SIGN; loop { 0.wait } }.play", "shift+F6"},
          Case{"t = TempoClock.new; t.sched(0, { SIGN; t.sched(0, { 0 }); nil })", "shift+F6"},
          Case{"Routine { SIGN; loop { 0.wait } }.play(TempoClock.new)", "F6"},
          Case{"AppClock.sched(0, { SIGN; AppClock.sched(0, { 0 }); nil })", "F6"},
          Case{"Routine { SIGN; loop { 0.wait } }.play(AppClock)", "shift+F6"},
          Case{"SIGN; \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac\".findRegexp(\"(a*)*b\")", "F6"},
          Case{"SIGN; \"(a*)(a*)(a*)\\\\3\\\\2\\\\1b\".matchRegexp(String.fill(100, $a) ++ \"c\")",
               "shift+F6"}}) {
        SCOPED_TRACE(std::string(runaway.key) + " on " + runaway.endless);
        const size_t halts = occurrences(textOf("CocoaDocument.postWindow"), "ERROR: Interrupted in ");
        const size_t answers = occurrences(textOf("CocoaDocument.postWindow"), "[3, abc, 15]");
        const std::string sign = "runs" + std::to_string(mRunaways++);
        std::string code = runaway.endless;
        code.replace(code.find("SIGN"), 4, signCode(sign));
        evaluateByKey(code);
        ASSERT_TRUE(waitForSign(sign));
        const double pressed = monotonicSeconds();
        pressKeys(runaway.key);
        EXPECT_EQ(evaluate(sanity).status, 0);
        std::printf("%s on %s: key to answer %.3f s\n", runaway.key, runaway.endless,
                    monotonicSeconds() - pressed);
        EXPECT_LT(monotonicSeconds() - pressed, promptAnswerSeconds);
        EXPECT_TRUE(waitUntil([&] {
            const std::string posted = textOf("CocoaDocument.postWindow");
            return occurrences(posted, "ERROR: Interrupted in ") == halts + 1
                   && occurrences(posted, "[3, abc, 15]") == answers + 1;
        })) << textOf("CocoaDocument.postWindow");
    }
}

// Ctrl+C in the terminal that started the program halts what runs; with nothing running it, and SIGTERM at
// any time, ends the program.
TEST_F(QuzariHalt, ASignalHaltsTheRunawayLoopBeforeItEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(runAway("loop { 1 }"));
    kill(mProgram->pid(), SIGINT);
    // Pressed again just after, it counts as the first, though nothing runs now.
    ASSERT_TRUE(waitUntil([&] { return !hasPendingSignal(mProgram->pid()); }));
    kill(mProgram->pid(), SIGINT);
    EXPECT_EQ(evaluate("1").status, 0);
    EXPECT_TRUE(mProgram->isRunning());
    EXPECT_EQ(mProgram->stop(SIGINT).status, 0) << mProgram->output();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(runAway("loop { 1 }"));
    EXPECT_EQ(mProgram->stop(SIGTERM).status, 0) << mProgram->output();
}

// Code that waits in a primitive halts only once the primitive returns, so Ctrl+C again, once the halt has
// been awaited for a moment, must end the program as it did before Ctrl+C halted anything. Presses before
// then count as the first.
TEST_F(QuzariHalt, ASecondSignalEndsTheProgramThatTheFirstCouldNotFree)
{
    ASSERT_NO_FATAL_FAILURE(runAway("Pipe.new(\"sleep 60\", \"r\").getLine"));
    const double first = monotonicSeconds();
    kill(mProgram->pid(), SIGINT);
    // A second signal sent before the first is taken would merge with it.
    ASSERT_TRUE(waitUntil([&] { return !hasPendingSignal(mProgram->pid()); }));
    ASSERT_TRUE(waitUntil([&] {
        kill(mProgram->pid(), SIGINT);
        return !mProgram->isRunning();
    }));
    EXPECT_GT(monotonicSeconds() - first, 0.5);
    EXPECT_EQ(mProgram->finish().status, 128 + SIGINT) << mProgram->output();
}

// Runs the real `qzlang`.

#include "foundation/files/file_descriptor.h"
#include "lang/runtime/interpreter/program_exit.h"
#include "tests/lang/console/session.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::vector<std::string> qzlang(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), test::binPath("qzlang"));
    return arguments;
}

// `qzlang` with its standard output a pipe that the test reads when it likes. The destructor kills it.
class PipedQzlang {
public:
    explicit PipedQzlang(std::vector<std::string> arguments)
    {
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        mReader = FileDescriptor(ends[0]);
        const FileDescriptor writer(ends[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writer.get(), STDOUT_FILENO);
        const std::vector<std::string> words = qzlang(std::move(arguments));
        std::vector<char*> argv;
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    PipedQzlang(const PipedQzlang&) = delete;
    PipedQzlang& operator=(const PipedQzlang&) = delete;
    ~PipedQzlang()
    {
        if (mPid > 0 && !mStatus) {
            kill(mPid, SIGKILL);
            finish();
        }
    }

    pid_t pid() const { return mPid; }
    int reader() const { return mReader.get(); }

    // Without taking its status.
    bool hasEnded() const
    {
        siginfo_t info{};
        return mStatus
               || (waitid(P_PID, id_t(mPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == mPid);
    }

    // Waits for the end, and answers its status as `test::Outcome` gives it.
    int finish()
    {
        int status = 0;
        if (mPid > 0 && !mStatus && waitpid(mPid, &status, 0) == mPid)
            mStatus = test::exitStatus(status);
        return mStatus.value_or(-1);
    }

    std::string readToTheEnd() const
    {
        std::string output;
        char buffer[1 << 16];
        for (ssize_t size; (size = TEMP_FAILURE_RETRY(read(reader(), buffer, sizeof buffer))) > 0;)
            output.append(buffer, size_t(size));
        return output;
    }

private:
    pid_t mPid = 0;
    FileDescriptor mReader;
    std::optional<int> mStatus;
};

void writeExtension(std::string_view source)
{
    setenv("HOME", test::scratchPath().c_str(), 1);
    test::writeFile(test::scratchPath("Library/Application Support/Quzari/Extensions/Mine.qz"), source);
}

} // namespace

TEST(Qzlang, PostsTheValueOfCodeAndNothingElse)
{
    const test::Outcome outcome = test::run(qzlang({"-e", "(1..10).collect { |n| n * n }"}));
    EXPECT_EQ(outcome.output, "[1, 4, 9, 16, 25, 36, 49, 64, 81, 100]\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST(Qzlang, RunsAFileAsOneCommandLineWithoutPostingItsValue)
{
    const std::string path = test::scratchPath("piece.qz");
    test::writeFile(path, "var n = 6;\n(n * 7).postln;\nthisProcess.nowExecutingPath.postln;\n5");
    const test::Outcome outcome = test::run(qzlang({path}));
    EXPECT_EQ(outcome.output, "42\n" + path + "\n");
    EXPECT_EQ(outcome.status, 0);
}

// Code that a file compiles in turn is no part of it.
TEST(Qzlang, AParseErrorInAFileNamesTheFile)
{
    const std::pair<const char*, const char*> cases[] = {{"1;\n(1 + 2;\n", ""},
                                                         {"\"1 +\".interpret; 2", "selected text"}};
    for (const auto& [source, named] : cases) {
        const std::string path = test::scratchPath("piece.qz");
        test::writeFile(path, source);
        const test::Outcome outcome = test::run(qzlang({path}));
        EXPECT_THAT(outcome.output, HasSubstr("Parse error\n   in file '" + (*named ? named : path) + "'\n"));
    }
}

TEST(Qzlang, GoesOnAfterABadLineOfInput)
{
    const test::Outcome outcome = test::run(qzlang({}), "a = 20\n1 +\na.foo\na + 1");
    EXPECT_THAT(outcome.output, StartsWith("20\n"));
    EXPECT_THAT(outcome.output, EndsWith("\n21\n"));
    EXPECT_EQ(outcome.status, 1);
}

TEST(Qzlang, TellsFailureByItsExitStatus)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* text;
    } cases[] = {
        {{"-e", "try { 1.foo } { 7 }"}, 0, "7\n"},
        {{"-e", "1.postln; 2.halt; 3.foo"}, 0, "1\n"},
        {{"--verbose", "-e", "1"}, 0, "compile done\n"},
        {{"--help"}, 0, "usage: qzlang"},
        {{"-e", "1 +"}, 1, "Command line parse failed"},
        {{"-e", "1.foo"}, 1, "'foo' not understood"},
        {{"-e", "f = { 1 + f.value }; f.value"}, 1, "Stack overflow."},
        {{"/no/such/file.qz"}, 1, "Cannot read '/no/such/file.qz'"},
        {{"/"}, 1, "Cannot read '/'"},
        {{"-h"}, 0, "usage: qzlang"},
        {{"-e"}, 2, "qzlang: -e needs the code to evaluate after it\nusage: qzlang"},
        {{"-e", "1", "-e", "2"}, 2, "qzlang: only one FILE or -e CODE can be given\nusage: qzlang"},
        {{"a.qz", "b.qz"}, 2, "qzlang: only one FILE or -e CODE can be given\nusage: qzlang"},
        {{"-x", "a.qz"}, 2, "qzlang: unknown option -x\nusage: qzlang"},
    };
    for (const auto& [arguments, status, text] : cases) {
        const test::Outcome outcome = test::run(qzlang(arguments));
        EXPECT_EQ(outcome.status, status) << arguments.back();
        EXPECT_THAT(outcome.output, HasSubstr(text));
    }
}

// Nothing of a file that does not parse runs, so there is nothing to wait for.
TEST(Qzlang, AFileThatDoesNotParseEndsTheWait)
{
    const std::string path = test::scratchPath("broken.qz");
    test::writeFile(path, "SystemClock.sched(0, { \"ran\".postln; nil });\n(1 + 2;\n");
    const test::Outcome outcome = test::run(qzlang({"--wait", path}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.output, HasSubstr("Parse error\n   in file '" + path + "'\n"));
    EXPECT_THAT(outcome.output, testing::Not(HasSubstr("ran")));
}

TEST(Qzlang, ReportsABadBracketOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        {")", "unmatched ')'"},
        {"{ Sine.ar(440 * 0.1 }.play", "opening bracket was a '(', but found a '}'"},
    };
    for (const auto& [code, message] : cases) {
        const test::Outcome outcome = test::run(qzlang({"-e", code}));
        EXPECT_EQ(outcome.status, 1);
        const std::string& output = outcome.output;
        EXPECT_THAT(output, HasSubstr(message));
        const size_t first = output.find("Parse error");
        EXPECT_NE(first, output.npos);
        EXPECT_EQ(output.find("Parse error", first + 1), output.npos) << output;
    }
}

TEST(Qzlang, ShowsTheStartUpTextWhenTheLibraryFails)
{
    for (const char* source : {"Mine { foo { ^1 + } }", "Mine { *initClass { nil.foo } }"}) {
        writeExtension(source);
        const test::Outcome outcome = test::run(qzlang({"-e", "1"}));
        EXPECT_THAT(outcome.output, StartsWith("init_OSC\ncompiling class library.."));
        EXPECT_THAT(outcome.output, HasSubstr("ERROR"));
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST(Qzlang, LosesNoTextHoweverMuchIsPosted)
{
    const char* code = "a = String.newClear(999); 3000.do { a.postln }; String.newClear(999999)";
    EXPECT_EQ(test::run(qzlang({"-e", code})).output.size(), 4'000'000u);
}

TEST(Qzlang, WaitsWithItsClocksRunningUntilASignal)
{
    writeExtension("Mine { *onShutdown { \"shut down\".postln } }");
    const char* code = "SystemClock.sched(0.01) { { \"ticked\".postln }.defer(0.01) }; 1";
    for (const int signal : {SIGINT, SIGTERM}) {
        test::Process process(qzlang({"--wait", "-e", code}));
        ASSERT_TRUE(process.waitForOutput("ticked"));
        const test::Outcome outcome = process.stop(signal);
        EXPECT_EQ(outcome.output, "1\nticked\nshut down\n");
        EXPECT_EQ(outcome.status, 0);
    }
}

// The status tells a script that the code was stopped before its end.
TEST(Qzlang, ASignalEndsTheWaitEvenInAnEndlessLoop)
{
    const std::string path = test::scratchPath("endless.qz");
    test::writeFile(path, "\"on\".postln; loop { }");
    const std::vector<std::string> commands[] = {
        {"--wait", "-e", "\"on\".postln; loop { }"},
        {"--wait", "-e", "Routine { \"on\".postln; loop { } }.play"},
        // "on" comes from the clock's own round, so that the signal finds the runaway under way.
        {"--wait", "-e", "SystemClock.sched(0, { \"on\".postln; SystemClock.sched(0, { 0 }); nil })"},
        {"--wait", "-e", "Routine { \"on\".postln; loop { 0.wait } }.play(TempoClock.new)"},
        {"--wait", "-e",
         "\"on\".postln; \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac\".findRegexp(\"(a*)*b\")"},
        {"--wait", "-e",
         "\"on\".postln; \"(a*)(a*)(a*)\\\\3\\\\2\\\\1b\".matchRegexp(String.fill(100, $a) ++ \"c\")"},
        {"--wait", path},
        {path},
    };
    for (const std::vector<std::string>& arguments : commands) {
        for (const int signal : {SIGINT, SIGTERM}) {
            test::Process process(qzlang(arguments));
            ASSERT_TRUE(process.waitForOutput("on\n"));
#ifdef __SANITIZE_THREAD__
            // The thread sanitizer runs a handler only once the thread that the signal reached enters a
            // call that it intercepts, which a thread running away in language code never does, so there
            // the signal may wait for ever. A second one, as a user would send, reaches another thread;
            // in the other builds the first is taken at once.
            kill(process.pid(), signal);
            if (!test::waitUntil([&] { return !process.isRunning(); }, 10))
                kill(process.pid(), signal);
            EXPECT_EQ(process.finish().status, 128 + signal) << arguments.back();
#else
            EXPECT_EQ(process.stop(signal).status, 128 + signal) << arguments.back();
#endif
        }
    }
}

// A stop signal that comes in the middle of a turn of what plays lets the turn end by itself: the piece was
// not stopped while it ran away, so the wait ends in success. Code that runs on is halted, as above.
TEST(Qzlang, ASignalDuringAnOrdinaryTurnEndsTheWaitInSuccess)
{
    const std::string turn =
        "Routine { var start; loop { start = Process.elapsedTime; \"in\".postln; "
        "{ Process.elapsedTime - start < 0.1 }.while { }; \"out\".postln; 0.3.wait } }.play";
    for (const int signal : {SIGINT, SIGTERM}) {
        test::Process process(qzlang({"--wait", "-e", turn}));
        // The second turn, since the first may come before the program waits.
        ASSERT_TRUE(process.waitForOutput("out\nin\n"));
        const test::Outcome outcome = process.stop(signal);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_THAT(outcome.output, testing::Not(HasSubstr("Interrupted")));
    }
}

// Posting that waits for the reader holds the ticks until it reads, for seconds at least, while a loaded
// machine wakes even a bare thread that keeps time up to some 15 ms late, and a sanitizer's posts hold the
// language some 10 ms. The bound lies far from both; how late the clocks are is the benchmark's.
constexpr double tickLatenessBound = 0.25;

// A reader that has stopped holds up no clock: posting waits for nobody, and what cannot be written waits
// within a bound, past which the oldest lines give way with a line that says so.
TEST(Qzlang, OutputThatNobodyReadsHoldsUpNoClock)
{
    const std::string report = test::scratchPath("lateness");
    const std::string piece = test::scratchPath("flood.qz");
    test::writeFile(piece, "var line = String.fill(199, $a), late = 0, start = Process.elapsedTime;\n"
                           "Routine { loop { 200.do { line.postln }; 0.01.wait } }.play;\n"
                           "Routine { loop {\n"
                           "    late = late.max(Process.elapsedTime - thisThread.seconds);\n"
                           "    if (Process.elapsedTime - start > 3) { File.use(\""
                               + report
                               + "\", \"w\", _.write(late.asString)); nil.alwaysYield };\n"
                                 "    0.005.wait } }.play;\n");
    PipedQzlang qz({"--wait", piece});

    const bool reported =
        test::waitUntil([&] { return std::filesystem::exists(report) && !test::readFile(report).empty(); });
    const std::string lateness = reported ? test::readFile(report) : "";
    std::string output;
    const bool toldOfDrop =
        reported && test::waitUntil([&] {
            char buffer[1 << 16];
            const ssize_t size = read(qz.reader(), buffer, sizeof buffer);
            output.append(buffer, size_t(std::max<ssize_t>(size, 0)));
            return output.find("bytes of posted text were dropped here") != std::string::npos;
        });
    kill(qz.pid(), SIGKILL);
    qz.finish();
    ASSERT_TRUE(reported);
    EXPECT_LT(std::stod(lateness), tickLatenessBound);
    EXPECT_TRUE(toldOfDrop);
}

// A run that comes to its end by itself, at the end of its code or by `0.exit`, writes all that it posted,
// however late its reader reads, as a pager reads only when the user pages on; a stop signal while it
// waits ends it at once. The runs go side by side.
TEST(Qzlang, ARunThatEndsWaitsForItsReaderUnlessStopped)
{
    const std::string posts = "2000.do { String.fill(99, $a).postln }; ";
    const struct {
        std::string code;
        int status;
    } ends[] = {{posts + "\"end\"", 0}, {posts + "\"end\".postln; 3.exit", 3}};
    struct Runs {
        explicit Runs(const std::string& code) : late({"-e", code}), stopped({"-e", code}) {}
        PipedQzlang late, stopped;
    };
    std::vector<std::unique_ptr<Runs>> runs;
    for (const auto& end : ends)
        runs.push_back(std::make_unique<Runs>(end.code));
    // Well past the waits of an end that was asked for.
    const double longerThanAnEndWaits = 2.5 * std::chrono::duration<double>(exitOutputPatience).count();
    EXPECT_FALSE(test::waitUntil(
        [&] {
            return std::ranges::any_of(
                runs, [](const auto& run) { return run->late.hasEnded() || run->stopped.hasEnded(); });
        },
        longerThanAnEndWaits));

    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(ends[i].code);
        const std::string output = runs[i]->late.readToTheEnd();
        EXPECT_EQ(output.size(), 2000 * 100 + 4u);
        EXPECT_TRUE(output.ends_with("a\nend\n"))
            << output.substr(output.size() - std::min<size_t>(output.size(), 200));
        EXPECT_EQ(runs[i]->late.finish(), ends[i].status);

        PipedQzlang& stopped = runs[i]->stopped;
        kill(stopped.pid(), SIGTERM);
        EXPECT_TRUE(test::waitUntil([&] { return stopped.hasEnded(); }));
        EXPECT_EQ(stopped.finish(), 128 + SIGTERM);
    }
}

// At a terminal whose reader has stopped, what the main thread writes waits for it in a queue: the tasks
// of the application clock, which runs on that thread, go on in time, and every end that the user asks
// for then ends the program after a bounded wait for the output. The endings are tried side by side.
TEST(Qzlang, ATerminalThatNobodyReadsHoldsUpNeitherTheApplicationClockNorAnEnd)
{
    struct Ending {
        const char* name;
        const char* typed;
        int signal; // sent instead, unless 0
        int status;
        std::string report = test::scratchPath(std::string("ticks after ") + name);
        std::unique_ptr<Session> session = std::make_unique<Session>(Session::Input::terminal);
        double ticksBefore = 0;

        // Ticks so far, and the worst lateness; the file may be caught while it is written.
        std::pair<double, double> ticks() const
        {
            double count = 0, late = 0;
            if (std::filesystem::exists(report))
                std::istringstream(test::readFile(report)) >> count >> late;
            return {count, late};
        }
    };
    Ending endings[] = {
        {"0.exit", "0.exit\n", 0, 0}, {"Ctrl+D", "\x04", 0, 0}, {"SIGTERM", "", SIGTERM, 128 + SIGTERM}};
    for (Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_TRUE(ending.session->answers(
            "~ticks = 0; ~late = 0; AppClock.sched(0, {\n"
            "    ~late = ~late.max(Process.elapsedTime - thisThread.seconds);\n"
            "    ~ticks = ~ticks + 1;\n"
            "    File.use(\""
                + ending.report
                + "\", \"w\", _.write(~ticks.asString ++ \" \" ++ ~late.asString));\n"
                  "    0.005 });\n"
                  "Routine { loop { 10.do { String.fill(99, $a).postln }; 0.01.wait } }.play\n",
            "a Routine"));
    }
    for (Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_TRUE(test::waitUntil([&] { return ending.ticks().first > 0; }));
        ending.ticksBefore = ending.ticks().first;
    }
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // 200 ticks of 5 ms, long after the terminal's buffer has filled.
        EXPECT_TRUE(test::waitUntil([&] { return ending.ticks().first > ending.ticksBefore + 200; }));
        EXPECT_LT(ending.ticks().second, 0.5);
    }
    for (const Ending& ending : endings) {
        if (ending.signal)
            kill(ending.session->pid(), ending.signal);
        else
            ending.session->typeUnread(ending.typed);
    }
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        EXPECT_TRUE(test::waitUntil([&] { return ending.session->hasEnded(); }, 15));
        EXPECT_EQ(ending.session->finish().status, ending.status);
    }
}

// What the language writes of its own accord never lets a peer's bytes steer the terminal: the report of
// an error, a back trace and the value of a line escape them. The user's own post of a String does not.
TEST(Qzlang, ItsOwnTextsEscapeWhatCouldSteerATerminal)
{
    Session session(Session::Input::pipe);
    session.type(
        "OSCListener('/x', { |message| Runtime.dumpBackTrace; message[1].foo }); \"ready\".postln;\n");
    ASSERT_TRUE(session.waitFor("ready\n")) << session.output();
    const std::string steering = "\x1b]0;owned\x07\x1b[2J";
    ASSERT_EQ(test::run({"oscsend", "127.0.0.1", "57120", "/x", "s", steering}).status, 0);
    ASSERT_TRUE(session.waitFor("call stack:")) << session.output();
    session.type("e = 27.asAscii.asString ++ \"[31m\"; [e, e.asSymbol]\n");
    session.type("e\n(e ++ \"mine\").postln; \"done\".postln;\n");
    ASSERT_TRUE(session.waitFor("done\n")) << session.output();
    const std::string& output = session.output();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\x1b'), 1) << output;
    EXPECT_EQ(output.find('\x07'), std::string::npos) << output;
    EXPECT_THAT(output, HasSubstr("\\x1b]0;owned\\x07\\x1b[2J"));
    EXPECT_THAT(output, HasSubstr("[\\x1b[31m, \\x1b[31m]\n\\x1b[31m\n\x1b[31mmine\n"));
}

// `qzlang` reading what a user types at a terminal, or what another program pipes in.

#include "foundation/files/file_descriptor.h"
#include "lang/runtime/interpreter/halt.h"
#include "tests/lang/console/session.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// A TCP peer that lets the language connect, and then never reads.
FileDescriptor listeningPeer(int port)
{
    FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(uint16_t(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener.get(), 1), 0);
    return listener;
}

// Whether the process's main thread waits in poll for one descriptor, as a send waits for room.
bool waitsInPollForOne(pid_t pid)
{
    std::istringstream call(test::readFile("/proc/" + std::to_string(pid) + "/syscall"));
    std::string number, descriptors, count;
    call >> number >> descriptors >> count;
    return number == "7" && count == "0x1";
}

// The processes that the program has started and not yet waited for.
std::string childrenOf(pid_t pid)
{
    std::string children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks))
        children += test::readFile(task.path() / "children");
    return children;
}

} // namespace

TEST(Interactive, ATerminalPromptsForEachLineAndEvaluatesWholeBlocks)
{
    Session session(Session::Input::terminal);
    const std::pair<const char*, const char*> steps[] = {
        {"", "> "},    {"(\n", ". "}, {"\"two\n", ". "},      {"lines\".postln; // (\n", ". "},
        {")\n", "> "}, {"\n", "> "},  {"1 + 1\n", "\n2\n> "},
    };
    for (const auto& [typed, answer] : steps)
        ASSERT_TRUE(session.answers(typed, answer)) << typed << " in:\n" << session.output();
    session.endInput();
    const test::Outcome outcome = session.finish();
    EXPECT_THAT(outcome.output, HasSubstr(")\ntwo\nlines\ntwo\nlines\n> "));
    EXPECT_EQ(outcome.status, 0);
}

// Each line is typed after the answer to the last, as a user would, and ends with its answer.
TEST(Interactive, TheKeysOfATerminalEditTheLineAndNeverBecomeCode)
{
    const std::string left = "\x1b[D", right = "\x1b[C", home = "\x1b[H", end = "\x1b[F", up = "\x1b[A",
                      remove = "\x1b[3~", backspace = "\x7f";
    std::string sevenLeft;
    for (int i = 0; i < 7; ++i)
        sevenLeft += left;
    const std::pair<std::string, const char*> steps[] = {
        {"1 + 2" + left + right + "\n", "\n3\n> "},
        {"2 + 3" + home + "1 + " + end + "\n", "\n6\n> "},
        {"19 - 1" + home + remove + "\n", "\n8\n> "},
        // A character of two bytes is one step, and one deletion.
        {"\"\xC3\xA9\x61\".size" + sevenLeft + backspace + "\n", "\n1\n> "},
        // Function keys, Page Up and a modified arrow send sequences that nothing is bound to.
        {"4 *\x1b[15~\x1b[5~\x1bOP\x1b[1;2Q 2\n", "\n8\n> "},
        // A tab in pasted code is a blank, not a request to complete a file's name.
        {"\"a\tb\".size\n", "\n3\n> "},
        {"100 + 1\n", "\n101\n> "},
        {up + "\n", "\n101\n> "},
        {"abc", "abc"},
        {"\x03", "\n> "},
        {"5\n", "\n5\n> "},
    };
    // Characters are UTF-8 whatever the environment's locale says.
    setenv("LC_ALL", "C", 1);
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.waitFor("> "));
    for (const auto& [typed, answer] : steps)
        ASSERT_TRUE(session.answers(typed, answer)) << typed << " in:\n" << session.output();
    session.endInput();
    EXPECT_EQ(session.finish().status, 0);
}

TEST(Interactive, UpAndDownWalkThroughTheBlocksOfEarlierSessions)
{
    setenv("HOME", test::scratchPath().c_str(), 1);
    {
        Session session(Session::Input::terminal);
        ASSERT_TRUE(session.answers("(\n1 +\n2)\n", "\n3\n> "));
        ASSERT_TRUE(session.answers("10\n", "\n10\n> "));
        session.endInput();
        ASSERT_EQ(session.finish().status, 0);
    }
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers("\x1b[A\x1b[A\n", "\n3\n> ")) << session.output();
    ASSERT_TRUE(session.answers("\x1b[A\x1b[A\x1b[A\x1b[B\n", "\n10\n> ")) << session.output();
    EXPECT_THAT(test::readFile(test::scratchPath("Library/Application Support/Quzari/qzlang_history")),
                HasSubstr("(\n1 +\n2)\n"));
}

// A history past its length is shortened to the blocks that it keeps, and on a full disk kept whole.
TEST(Interactive, ALongHistoryIsShortenedAndAFullDiskCostsNoneOfIt)
{
    const test::SmallFolder home(test::scratchPath("small_home"), 256 * 1024);
    setenv("HOME", home.path().c_str(), 1);
    const std::string path = home.path() + "/Library/Application Support/Quzari/qzlang_history";
    std::string blocks;
    for (int i = 0; i < 1100; ++i)
        blocks += "#" + std::to_string(1'700'000'000 + i) + "\n" + std::to_string(i) + "\n";
    test::writeFile(path, blocks);
    {
        Session session(Session::Input::terminal);
        ASSERT_TRUE(session.answers("\x1b[A\n", "\n1099\n> ")) << session.output();
        session.endInput();
        ASSERT_EQ(session.finish().status, 0);
    }
    const std::string shortened = test::readFile(path);
    EXPECT_EQ(test::occurrences(shortened, "#"), 1000u); // the repeated block is not added again
    EXPECT_THAT(shortened, StartsWith("#1700000100\n100\n"));

    test::writeFile(path, blocks);
    home.fill("filler");
    {
        Session session(Session::Input::terminal);
        ASSERT_TRUE(session.answers("1\n", "\n1\n> ")) << session.output();
        EXPECT_THAT(session.output(), HasSubstr("could not be shortened: No space left on device"));
        session.endInput();
        session.finish();
    }
    EXPECT_THAT(test::readFile(path), StartsWith(blocks));
}

TEST(Interactive, WhatIsPostedWhileALineIsTypedShowsAboveIt)
{
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers("Routine { loop { 0.05.wait; \"tick\".postln } }.play\n", "a Routine\n"));
    session.type("12");
    ASSERT_TRUE(session.waitFor("tick\n> 12")) << session.output();
    ASSERT_TRUE(session.answers("3\n", "\n123\n")) << session.output();
}

// Pasted, as through a pipe, a line of any length runs whole.
TEST(Interactive, ALongLineRunsWhole)
{
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers("(\n", ". "));
    session.type("var big = \"" + std::string(100'000, 'x') + "\";\n");
    ASSERT_TRUE(session.answers("big.size.postln)\n", "\n100000\n")) << session.output().substr(0, 1000);
}

TEST(Interactive, APipeIsReadInWholeBlocksHoweverItArrives)
{
    Session session(Session::Input::pipe);
    ASSERT_TRUE(session.answers("1\n(\n\"a\".postln;\n", "1\n"));
    session.type("2)\n\n3\n[4,\n");
    session.endInput();
    const test::Outcome outcome = session.finish();
    EXPECT_THAT(outcome.output, StartsWith("1\na\n2\n3\n"));
    EXPECT_THAT(outcome.output, HasSubstr("Command line parse failed"));
    EXPECT_EQ(outcome.status, 1);
}

TEST(Interactive, ControlCHaltsWhatRunsDropsAnOpenBlockAndElseEnds)
{
    Session session(Session::Input::terminal);
    const std::pair<const char*, const char*> steps[] = {
        {"", "> "},
        {"\"on\".postln; loop { }\n", "on\n"},
        {"\x03", "ERROR: Interrupted in "},
        {"", "\n> "},
        {"Routine { \"clock\".postln; loop { } }.play\n", "clock\n"},
        {"\x03", "ERROR: Interrupted in "},
        {"", "\n> "},
        {"[1,\n", ". "},
        {"\x03", "\n> "},
        {"2\n", "2\n> "},
    };
    for (const auto& [typed, answer] : steps)
        ASSERT_TRUE(session.answers(typed, answer)) << typed << " in:\n" << session.output();
    session.type("\x03");
    const test::Outcome outcome = session.finish();
    EXPECT_THAT(outcome.output, EndsWith("2\n> \n"));
    EXPECT_EQ(outcome.status, 0);
}

// Code that runs away between its runs, or inside a primitive, is halted as a loop is, and what is typed
// next runs: tasks that ask to run again at once let the rest of the program in.
TEST(Interactive, ControlCHaltsTasksThatRunAgainAtOnceAndALongSearch)
{
    const std::string sanity = "[1 + 2, \"ab\" ++ \"c\", (1..5).sum]";
    // Each says "on" once the runaway has begun.
    const struct {
        const char* code;
        bool onClock; // rather than in the line itself, which keeps what is typed next waiting
    } runaways[] = {
        {"SystemClock.sched(0, { \"on\".postln; SystemClock.sched(0, { 0 }); nil })", true},
        {"Routine { \"on\".postln; loop { 0.wait } }.play", true},
        {"t = TempoClock.new; t.sched(0, { \"on\".postln; t.sched(0, { 0 }); nil })", true},
        {"Routine { \"on\".postln; loop { 0.wait } }.play(TempoClock.new)", true},
        {"AppClock.sched(0, { \"on\".postln; AppClock.sched(0, { 0 }); nil })", true},
        {"Routine { \"on\".postln; loop { 0.wait } }.play(AppClock)", true},
        {"\"on\".postln; \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac\".findRegexp(\"(a*)*b\")", false},
        {"\"on\".postln; \"(a*)(a*)(a*)\\\\3\\\\2\\\\1b\".matchRegexp(String.fill(100, $a) ++ \"c\")", false},
    };
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.waitFor("> "));
    for (const auto& [code, onClock] : runaways) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(session.answers(std::string(code) + ";\n", "on\n"));
        if (onClock) {
            ASSERT_TRUE(session.answers(sanity + "\n", "[3, abc, 15]\n> ")) << session.output();
        }
        session.type("\x03");
        ASSERT_TRUE(session.waitFor("ERROR: Interrupted in ")) << session.output();
        ASSERT_TRUE(session.waitFor("\n> ")) << session.output();
        ASSERT_TRUE(session.answers(sanity + "\n", "[3, abc, 15]\n> ")) << session.output();
    }
    session.endInput();
    EXPECT_EQ(session.finish().status, 0);
}

// A user who means to stop something may press twice: at once, while the halt is on its way, or just
// after it, when nothing runs and a press would end the input.
TEST(Interactive, QuickPressesOfControlCCountAsOne)
{
    Session session(Session::Input::terminal);
    for (const char* presses : {"\x03\x03", "\x03"}) {
        ASSERT_TRUE(session.answers("\"on\".postln; loop { 1 }\n", "on\n"));
        session.type(presses);
        ASSERT_TRUE(session.waitFor("ERROR: Interrupted in ")) << session.output();
        session.type("\x03");
        ASSERT_TRUE(session.answers("1 + 1\n", "2\n> ")) << session.output();
    }
    session.endInput();
    const test::Outcome outcome = session.finish();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    size_t halts = 0;
    for (size_t at = 0; (at = outcome.output.find("Interrupted", at)) != std::string::npos; ++at)
        ++halts;
    EXPECT_EQ(halts, 2u) << outcome.output;
}

// The command that such code waits for is ended by the halt, even when it takes no notice of Ctrl+C
// itself, and the code does not go on after it.
TEST(Interactive, ControlCHaltsCodeThatWaitsForACommand)
{
    Session session(Session::Input::terminal);
    const char* deaf = "\"trap '' INT; exec sleep 30\".system";
    ASSERT_TRUE(
        session.answers("n = 0; loop { n = n + 1; \"on\".postln; " + std::string(deaf) + " }\n", "on\n"));
    ASSERT_TRUE(test::waitUntil([&] { return !childrenOf(session.pid()).empty(); }));
    session.type("\x03");
    ASSERT_TRUE(session.waitFor("ERROR: Interrupted in a function, run by Main:interpretPrintCmdLine."));
    ASSERT_TRUE(session.answers("n\n", "n\n1\n> ")) << session.output();
    EXPECT_TRUE(test::waitUntil([&] { return childrenOf(session.pid()).empty(); }));

    // Deaf, so that the command cannot end by the key before the program takes it, which the thread
    // sanitizer lets happen by handing the program's signal on late; that order is the last case's.
    ASSERT_TRUE(session.answers(
        "Routine { \"on\".postln; " + std::string(deaf) + "; \"after\".postln }.play\n", "on\n"));
    ASSERT_TRUE(test::waitUntil([&] { return !childrenOf(session.pid()).empty(); }));
    session.type("\x03");
    ASSERT_TRUE(session.waitFor("ERROR: Interrupted in a function, run by Routine:awake."))
        << session.output();
    ASSERT_TRUE(session.answers("\"next\".postln\n", "next\n")) << session.output();

    // The key reaches the command too, which may end before the program takes the key: a command that
    // ends so on its own stands for that order.
    ASSERT_TRUE(session.answers("Routine { \"kill -INT $$\".system; \"after\".postln }.play\n",
                                "ERROR: Interrupted in a function, run by Routine:awake."))
        << session.output();
    EXPECT_THAT(session.output(), testing::Not(HasSubstr("\nafter\n")));
}

// Code that waits in a primitive halts only once the primitive returns, so Ctrl+C again, once the halt
// has been awaited for a moment, ends the program. Here the primitive waits for a peer that takes in
// nothing to make room for a send. It waits in poll, where the thread sanitizer hands a signal on at
// once, as it does not in a read.
TEST(Interactive, ControlCAgainEndsWhatTheFirstCouldNotHalt)
{
    constexpr int port = 9000;
    const FileDescriptor peer = listeningPeer(port);
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers(
        "n = NetAddr(\"127.0.0.1\", " + std::to_string(port)
            + "); n.connect; \"on\".postln; loop { n.sendMsg('/full', String.fill(60000, $a)) }\n",
        "on\n"));
    // Only the wait of a send has the main thread poll a single descriptor; its loop polls two.
    ASSERT_TRUE(test::waitUntil([&] { return waitsInPollForOne(session.pid()); }));
    // Two signals merge unless the first is taken before the second is sent. A typed Ctrl+C reaches the
    // program a little after it is typed, so the first is sent straight to it.
    const double first = test::monotonicSeconds();
    kill(session.pid(), SIGINT);
    const std::string status = "/proc/" + std::to_string(session.pid()) + "/status";
    ASSERT_TRUE(test::waitUntil(
        [&] { return test::readFile(status).find("\nShdPnd:\t0000000000000000\n") != std::string::npos; }));
    // Presses within a grace count as the first, and the first one after it ends the program.
    ASSERT_TRUE(test::waitUntil([&] {
        session.type("\x03");
        return session.hasEnded();
    }));
    EXPECT_GT(test::monotonicSeconds() - first, 0.5);
    EXPECT_EQ(session.finish().status, 128 + SIGINT) << session.output();
}

TEST(Interactive, ControlCEndsTheProgramWithAFileOrWhenItWaits)
{
    const std::string path = test::scratchPath("endless.qz");
    test::writeFile(path, "\"on\".postln; loop { }");
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{path}, 128 + SIGINT},
        {{"--wait", path}, 128 + SIGINT},
        {{"--wait"}, 128 + SIGINT},
    };
    for (const auto& [arguments, status] : cases) {
        Session session(Session::Input::terminal, arguments);
        if (arguments.back() == path)
            ASSERT_TRUE(session.waitFor("on\n"));
        else
            ASSERT_TRUE(session.answers("\"on\".postln; loop { }\n", "on\n"));
        session.type("\x03");
        EXPECT_EQ(session.finish().status, status) << arguments.back();
    }
}

// A failure on the way is no failure of a session that the user ends, however it is ended.
TEST(Interactive, ASessionThatTheUserEndsSucceedsAfterAnError)
{
    const std::pair<const char*, int> endings[] = {
        {"\x04", 0}, {"0.exit\n", 0}, {"3.exit\n", 3}, {"\x03", 0}};
    for (const auto& [ending, status] : endings) {
        Session session(Session::Input::terminal);
        ASSERT_TRUE(session.answers("nil.foo\n", "ERROR: ")) << session.output();
        ASSERT_TRUE(session.waitFor("\n> ")) << session.output();
        session.type(ending);
        EXPECT_EQ(session.finish().status, status) << ending;
    }
}

// What a clock posts while a line is being edited is drawn above the line by the main thread, which an exit
// does not wait for, and cannot when it is the thread that exits, as from the application clock: the exit
// writes it out itself.
TEST(Interactive, AnExitFromAClockWritesWhatWasPostedDuringTheLine)
{
    for (const char* clock : {"AppClock", "SystemClock"}) {
        Session session(Session::Input::terminal);
        ASSERT_TRUE(
            session.answers(std::string(clock) + ".sched(0.3, { \"last words\".postln; 0.exit });\n", "\n> "))
            << session.output();
        const test::Outcome outcome = session.finish();
        EXPECT_THAT(outcome.output, HasSubstr("last words\n")) << clock;
        EXPECT_EQ(outcome.status, 0) << clock;
    }
}

// The terminal's lines are the language's: only a command that is waited for reads them.
TEST(Interactive, OnlyACommandThatIsWaitedForReadsTheTerminal)
{
    const std::pair<const char*, const char*> steps[] = {
        // The command's line and its end are posted apart, and the line being edited may come between.
        {"\"readlink /proc/self/fd/0\".unixCmd;\n", "/dev/null\n"},
        {"", "RESULT = 0\n"},
        {"Pipe.use(\"readlink /proc/self/fd/0\", \"r\", _.getLine)\n", "\n/dev/null\n"},
        {"\"readlink /proc/self/fd/0\".system;\n", "\n/dev/pts/"},
        {"\"exec cat\".unixCmd;\n", "\n> "},
        {"1 + 1\n", "\n2\n> "},
    };
    Session session(Session::Input::terminal);
    for (const auto& [typed, answer] : steps)
        ASSERT_TRUE(session.answers(typed, answer)) << typed << " in:\n" << session.output();
}

// While something plays, Ctrl+C at an idle prompt stops it, as stopping everything does, and keeps what the
// session holds, also when pressed twice within the grace of a press; with nothing playing it ends the
// session. What plays may be taking its turn as the key comes, as the last routine, which presses the key
// itself in the middle of its turn on the main thread, where the application clock ticks: its turn ends on
// its own, so the press still stops it.
TEST(Interactive, ControlCAtRestStopsWhatPlaysAndKeepsTheSession)
{
    const std::string routine = "Routine { loop { \"tick\".postln; 0.5.wait } }.play";
    const struct {
        std::string code;
        bool pressesItself;
    } players[] = {
        {routine, false},
        {routine + "(TempoClock.new)", false},
        {routine + "(AppClock)", false},
        {routine + "(SystemClock)", false},
        {"Routine { \"tick\".postln; \"kill -INT $PPID\".system; "
         "t = Process.elapsedTime + 0.05; while { Process.elapsedTime < t }; loop { 1.wait } }.play(AppClock)",
         true},
    };
    // The program sees a press a little after it is typed, later still on a loaded machine: presses typed
    // closer than this are surely one press to it.
    constexpr auto surelyOnePress = std::chrono::nanoseconds(interruptionGraceNanoseconds) * 3 / 5;
    const auto startSession = [] {
        auto session = std::make_unique<Session>(Session::Input::terminal);
        EXPECT_TRUE(session->answers("x = 42\n", "\n42\n> ")) << session->output();
        return session;
    };
    std::unique_ptr<Session> session = startSession();
    for (const auto& [code, pressesItself] : players) {
        SCOPED_TRACE(code);
        // The routine that presses the key does so after its line is typed.
        auto pressed = std::chrono::steady_clock::now();
        ASSERT_TRUE(session->answers(code + ";\n", "tick\n")) << session->output();
        if (!pressesItself) {
            pressed = std::chrono::steady_clock::now();
            session->type("\x03");
        }
        ASSERT_EQ(session->waitForFirst("Stopped everything that played. Ctrl+D ends the session.\n",
                                        "ERROR: Interrupted in "),
                  0)
            << session->output();
        // Again at once, as a user who means to stop something may: the same press.
        session->type("\x03");
        if (std::chrono::steady_clock::now() - pressed < surelyOnePress) {
            ASSERT_TRUE(session->answers("x\n", "\n42\n> ")) << session->output();
            continue;
        }
        // A machine so loaded that the line came late: the second press may have been one of its own, which
        // with nothing playing ends the session, so the rest goes on in a new one.
        std::cout
            << "The line that said what stopped came too late for a second press to surely be the same.\n";
        session = startSession();
    }
    session->type("\x03");
    const test::Outcome outcome = session->finish();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.output, EndsWith("42\n> \n"));
}

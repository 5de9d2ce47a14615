// `qzlang` reading what a user types at a terminal, or what another program pipes in.

#include "tests/lang/console/session.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <gmock/gmock.h>

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(Interactive, ATerminalPromptsForEachLineAndEvaluatesWholeBlocks)
{
    Session session(Session::Input::terminal);
    const std::pair<const char*, const char*> steps[] = {
        {"", "> "},    {"(\n", ". "}, {"\"two\n", ". "},    {"lines\".postln; // (\n", ". "},
        {")\n", "> "}, {"\n", "> "},  {"1 + 1\n", "2\n> "},
    };
    for (const auto& [typed, answer] : steps)
        ASSERT_TRUE(session.answers(typed, answer)) << typed << " in:\n" << session.output();
    session.endInput();
    const test::Outcome outcome = session.finish();
    EXPECT_EQ(outcome.output, "> . . . two\nlines\ntwo\nlines\n> > 2\n> \n");
    EXPECT_EQ(outcome.status, 0);
}

// The terminal keeps only the start of a long line, which must not run in its place.
TEST(Interactive, ALineThatTheTerminalCutsIsDroppedWithItsBlock)
{
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers("(\n", ". "));
    ASSERT_TRUE(session.answers("\"" + std::string(5000, 'x') + "\".size.postln;\n", "cut a line at 4095"));
    ASSERT_TRUE(session.waitFor("\n> "));
    EXPECT_TRUE(session.answers("\"" + std::string(4000, 'x') + "\".size\n", "4000\n> ")) << session.output();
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

// Code that waits in a primitive halts only once the primitive returns, so a second Ctrl+C meanwhile
// ends the program. The command that it waits for ignores Ctrl+C, and keeps no hold on the terminal.
TEST(Interactive, ControlCAgainEndsWhatTheFirstCouldNotHalt)
{
#ifdef __SANITIZE_THREAD__
    // The thread sanitizer holds a signal back until the call it arrives in returns, and merges two of a
    // kind meanwhile, so a program waiting in a read that never ends never sees either Ctrl+C.
    GTEST_SKIP() << "signals wait for the blocked read under the thread sanitizer";
#endif
    Session session(Session::Input::terminal);
    ASSERT_TRUE(
        session.answers("p = Pipe.new(\"trap '' INT; echo on; exec sleep 60 </dev/null 2>/dev/null\", "
                        "\"r\"); p.getLine.postln; p.getLine\n",
                        "on\n"));
    // Two signals merge unless the first is taken before the second is sent. A typed Ctrl+C reaches the
    // program a little after it is typed, so the first is sent straight to it.
    kill(session.pid(), SIGINT);
    const std::string status = "/proc/" + std::to_string(session.pid()) + "/status";
    ASSERT_TRUE(test::waitUntil(
        [&] { return test::readFile(status).find("\nShdPnd:\t0000000000000000\n") != std::string::npos; }));
    session.type("\x03");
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
        {{"--wait", path}, 0},
        {{"--wait"}, 0},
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

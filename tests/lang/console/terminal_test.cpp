// What `qzlang` leaves of the terminal that it edits lines on: the modes it found there, however it ends
// or is stopped, so that the shell after it or around it works as before.

#include "tests/lang/console/session.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

namespace {

bool editsLines(const termios& modes)
{
    return (modes.c_lflag & (ICANON | ECHO)) == 0;
}

bool isCooked(const termios& modes)
{
    return (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

} // namespace

TEST(Terminal, EveryWayOutGivesTheTerminalItsModesBack)
{
    const struct {
        const char* name;
        const char* typed;
        int signal;
    } endings[] = {
        {"the end of the input", "\x04", 0},
        {"0.exit", "0.exit\n", 0},
        {"0.exit from a clock", "SystemClock.sched(0, { 0.exit })\n", 0},
        {"SIGTERM", "", SIGTERM},
        {"SIGHUP", "", SIGHUP},
        {"SIGQUIT", "", SIGQUIT},
        {"a crash", "", SIGSEGV},
    };
    for (const auto& [name, typed, signal] : endings) {
        SCOPED_TRACE(name);
        Session session(Session::Input::terminal);
        ASSERT_TRUE(session.waitFor("> "));
        ASSERT_TRUE(test::waitUntil([&] { return editsLines(session.terminalModes()); }));
        session.type(typed);
        if (signal)
            kill(session.pid(), signal);
        const test::Outcome outcome = session.finish();
        EXPECT_TRUE(isCooked(session.terminalModes())) << outcome.output;
        EXPECT_EQ(outcome.status, signal && signal != SIGSEGV ? 128 + signal : outcome.status);
    }
}

// In a shell with job control, as a user meets it: Ctrl+Z, then fg, and then also by way of the background,
// where the program stops as it reads.
TEST(Terminal, AfterAStopTheLineComesBackAndIsEchoedOnce)
{
    setenv("PS1", "shell$ ", 1);
    Session shell(Session::Input::terminal, "/bin/bash", {"--norc", "--noprofile", "--noediting", "-i"});
    ASSERT_TRUE(shell.waitFor("shell$ ")) << shell.output();
    ASSERT_TRUE(shell.answers(test::binPath("qzlang") + "\n", "> ")) << shell.output();
    ASSERT_TRUE(shell.answers("x = 5\n", "\n5\n> ")) << shell.output();
    for (const bool throughTheBackground : {false, true, false}) {
        SCOPED_TRACE(throughTheBackground);
        // A key that signals drops what the terminal holds, so the program must have read the line first.
        ASSERT_TRUE(shell.answers("x +", "x +")) << shell.output();
        ASSERT_TRUE(shell.answers("\x1a", "shell$ ")) << shell.output();
        // Continued in the background, the program draws its line again there, and the shell's prompt,
        // which it writes meanwhile, may come anywhere in it, "> xshell$  +" too: so only the line's end
        // is waited for.
        if (throughTheBackground) {
            ASSERT_TRUE(shell.answers("bg\n", "&\n")) << shell.output();
            ASSERT_TRUE(shell.waitFor("+")) << shell.output();
        }
        ASSERT_TRUE(shell.answers("fg\n", "> x +")) << shell.output();
        const size_t redrawn = shell.output().size();
        ASSERT_TRUE(shell.answers(" 1\n", "\n6\n> ")) << shell.output();
        const std::string echoed = shell.output().substr(redrawn);
        EXPECT_EQ(std::count(echoed.begin(), echoed.end(), '1'), 1) << echoed;
    }
    ASSERT_TRUE(shell.answers("\x04", "shell$ ")) << shell.output();
    shell.type("exit\n");
    shell.finish();
}

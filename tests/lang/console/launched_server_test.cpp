// A server program that `qzlang` launches at a terminal: it hears nothing of the terminal's keys, and it
// ends with the language, however the language ends. One that the language found running stays.

#include "tests/lang/console/session.h"
#include "tests/support/files.h"
#include "tests/support/ports.h"
#include "tests/support/wait.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int port = 57170;

const std::string bootCode = "r = Server(NetAddr(\"127.0.0.1\", " + std::to_string(port)
                             + "), ServerOptions.new.device_(\"null\")); r.boot { \"up\".postln }";

bool isPortFree()
{
    return test::isUdpPortFree(port);
}

} // namespace

TEST(LaunchedServer, HearsNothingOfControlC)
{
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers(bootCode + "\n", "up\n")) << session.output();
    const std::pair<const char*, const char*> steps[] = {
        {"\"on\".postln; loop { 1 }\n", "on\n"},
        {"\x03", "ERROR: Interrupted in "},
        {"", "\n> "},
        {"(\n", ". "},
        {"\x03", "\n> "},
        {"r.status { \"still there\".postln }\n", "still there\n"},
    };
    for (const auto& [typed, answer] : steps)
        ASSERT_TRUE(session.answers(typed, answer)) << typed << " in:\n" << session.output();
    EXPECT_THAT(session.output(), Not(HasSubstr("ended with status")));
}

// The input is a pipe: a terminal would hang up on the language's group as the language ends.
TEST(LaunchedServer, EndsWithTheLanguageHoweverItEnds)
{
    const std::string file = test::scratchPath("boot.qz");
    test::writeFile(file, bootCode + "; r.boot { 0.exit }");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* typed; // after the boot; null ends the input
        int signal;        // sent after the boot, unless 0
    } cases[] = {
        {"the end of the input", {}, nullptr, 0},
        {"0.exit typed", {}, "0.exit\n", 0},
        {"0.exit in a file", {"--wait", file}, "", 0},
        {"SIGTERM", {}, "", SIGTERM},
        {"SIGHUP", {}, "", SIGHUP},
        {"a crash", {}, "", SIGSEGV},
        {"SIGKILL", {}, "", SIGKILL},
    };
    for (const auto& [name, arguments, typed, signal] : cases) {
        SCOPED_TRACE(name);
        Session session(Session::Input::pipe, arguments);
        if (arguments.empty())
            session.type(bootCode + "\n");
        ASSERT_TRUE(session.waitFor("up\n")) << session.output();
        // The file ends the language as soon as the server is up.
        if (arguments.empty()) {
            ASSERT_FALSE(isPortFree());
        }
        if (typed)
            session.type(typed);
        else
            session.endInput();
        if (signal)
            kill(session.pid(), signal);
        ASSERT_TRUE(test::waitUntil([&] { return session.hasEnded(); }));
        const double ended = test::monotonicSeconds();
        EXPECT_TRUE(test::waitUntil(isPortFree, 2));
        std::printf("%s: the port is free %.3f s after the language ended\n", name,
                    test::monotonicSeconds() - ended);
        // Told to quit at the end of the input, it ends on its own, and closes its files, before the
        // language does.
        const test::Outcome outcome = session.finish();
        if (!typed) {
            EXPECT_THAT(outcome.output, HasSubstr("RESULT = 0\n"));
        }
    }
}

// Neither the language's end nor its harshest end quits a server that it did not launch.
TEST(LaunchedServer, OneThatWasFoundRunningStays)
{
    test::Process synth({test::binPath("quzari_synth"), "-u", std::to_string(port), "-H", "null"});
    ASSERT_TRUE(synth.waitForOutput("ready"));
    for (const int signal : {0, SIGKILL}) {
        Session session(Session::Input::terminal);
        ASSERT_TRUE(session.answers(bootCode + "\n", "was found running.\n")) << session.output();
        ASSERT_TRUE(session.waitFor("up\n"));
        if (signal)
            kill(session.pid(), signal);
        else
            session.endInput();
        (void)session.finish();
    }
    Session session(Session::Input::terminal);
    EXPECT_TRUE(session.answers(bootCode + "\n", "was found running.\n")) << session.output();
    EXPECT_TRUE(synth.isRunning());
}

// A node on a server that the language runs plays as a routine does: Ctrl+C at rest frees it and keeps the
// session, and then, with nothing left, ends it.
TEST(LaunchedServer, ControlCAtRestFreesItsNodesAndKeepsTheSession)
{
    Session session(Session::Input::terminal);
    ASSERT_TRUE(session.answers(bootCode + "\n", "up\n")) << session.output();
    ASSERT_TRUE(session.answers("r.sendMsg('/g_new', 2000); r.sync { \"made\".postln }\n", "made\n"))
        << session.output();
    session.type("\x03");
    ASSERT_EQ(session.waitForFirst("Stopped everything that played.", "ERROR: Interrupted in "), 0)
        << session.output();
    ASSERT_TRUE(session.answers("r.sync { \"freed\".postln }\n", "freed\n")) << session.output();
    session.type("\x03");
    EXPECT_EQ(session.finish().status, 0) << session.output();
}

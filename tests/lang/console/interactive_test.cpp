// `qzlang` reading what a user types at a terminal, or what another program pipes in.

#include "tests/lang/console/session.h"

#include <gmock/gmock.h>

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
        ASSERT_TRUE(session.answers(typed, answer)) << typed;
    session.endInput();
    const test::Outcome outcome = session.finish();
    EXPECT_EQ(outcome.output, "> . . . two\nlines\ntwo\nlines\n> > 2\n> \n");
    EXPECT_EQ(outcome.status, 0);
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

// A runner that let anything pass would hide every other fault.

#include "tests/language_test/script.h"

#include <gtest/gtest.h>

using test::Section;
using Verdict = test::Comparison::Verdict;

// Each script has no heading, so its expectations are in section 0. The verdicts matter beyond
// pass and fail: missing text is Incomplete, while a wrong or surplus line Differs.
TEST(Script, ComparesPostedTextWithItsExpectations)
{
    const struct {
        const char* script;
        const char* posted;
        Verdict verdict;
    } cases[] = {
        {"f // expect: 1\n// expect:\n// expect:   2", "1\n\n  2 \n", Verdict::Matches},
        {"// expect: 1", "12\n", Verdict::Differs},
        {"// expect: 1", "1\n2\n", Verdict::Differs},
        {"", "text without a line end", Verdict::Differs},
        {"// expect: 1\n// expect: 2", "1\n", Verdict::Incomplete},
        {"// expect: a*", "ab\n", Verdict::Differs},
        {"// expect like: [*, 3]?", "[1, 2, 3]?\n", Verdict::Matches},
        {"// expect like: [*, 3]?", "[1, 2, 3]!\n", Verdict::Differs},
        {"// expect: ...\n// expect: 3\n// expect: ...", "1\n2\n3\n4\n", Verdict::Matches},
        {"// expect: ...\n// expect: 3", "1\n2\n", Verdict::Incomplete},
        {"// expect: ...\n// expect: 3", "3\n4\n", Verdict::Differs},
    };
    for (const auto& [script, posted, verdict] : cases)
        EXPECT_EQ(test::compare(test::parseScript(script)[0].expectations, posted).verdict, verdict)
            << script;
}

TEST(Script, SplitsSectionsAndRefusesAMistypedExpectation)
{
    const auto sections = test::parseScript("a\n// classes\nB {}\n// run and wait\nc // expect: 1\n");
    // Asserted, since the indexing below needs three sections.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].kind, Section::Kind::Classes);
    EXPECT_EQ(sections[1].text, "B {}\n");
    EXPECT_EQ(sections[2].kind, Section::Kind::RunAndWait);
    // Counted from the top of the file, headings included, not from the start of the section.
    EXPECT_EQ(sections[2].expectations.at(0).line, 5);

    // The colon is missing, so this must throw.
    EXPECT_ANY_THROW(test::parseScript("1.postln // expect 1"));
}

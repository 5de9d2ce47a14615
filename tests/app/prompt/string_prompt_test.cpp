/*
 * Types into the shared prompt with real keys and checks which text it keeps when it closes.
 */
#include "app/panels/string_prompt.h"
#include "tests/app/support/real_program.h"
#include "tests/app/support/running_application.h"

using StringPrompt = RunningApplication;

TEST_F(StringPrompt, ReturnTakesTheTextAndEscapeLeavesIt)
{
    GetStringFromUser& prompt = GetStringFromUser::sharedInstance();
    prompt.setPrompt("Name of the piece:");
    prompt.setString("old");
    for (const auto& [text, key] : {std::pair{"new", "Return"}, {"other", "Escape"}}) {
        prompt.orderFront();
        ASSERT_TRUE(runUntil([&] { return prompt.isActiveWindow(); }));
        test::typeKeys(text);
        test::pressKeys(key);
        ASSERT_TRUE(runUntil([&] { return !prompt.isVisible() && !prompt.isActiveWindow(); }));
        // The first round turns "old" into "new". The second types "other", but Escape drops it,
        // so "new" is expected both times.
        EXPECT_EQ(prompt.string().toStdString(), "new");
    }
}

// The language's sweep of every primitive, run inside the application, where the windows, views and
// editor add their own. The collector's stress mode is left to the language's own run of it: on the
// application's far larger heap it would take many minutes.
#include "tests/app/support/running_application.h"
#include "tests/support/files.h"

#include <unistd.h>

TEST_F(RunningApplication, EveryPrimitiveSurvivesOddCalls)
{
    // Files that the primitives make go to the scratch folder.
    ASSERT_EQ(chdir(test::scratchPath().c_str()), 0);
    const std::string posted =
        evaluate(test::readFile(test::sourcePath("tests/lang/primitives/every_primitive.qz")));
    EXPECT_TRUE(posted.ends_with("true"))
        << posted.substr(posted.size() - std::min<size_t>(posted.size(), 4000));
    settle();
}

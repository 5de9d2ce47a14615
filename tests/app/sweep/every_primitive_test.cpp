// The language's sweep of every primitive, run inside the application, where the windows, views and
// editor add their own.
#include "app/controller.h"
#include "lang/runtime/memory/gc.h"
#include "tests/app/support/running_application.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class Sweep : public RunningApplication {
protected:
    void sweep()
    {
        // Files that the primitives make go to the scratch folder.
        ASSERT_EQ(chdir(test::scratchPath().c_str()), 0);
        const std::string posted =
            evaluate(test::readFile(test::sourcePath("tests/lang/primitives/every_primitive.qz")));
        EXPECT_TRUE(posted.ends_with("unreached: []\ntrue\ntrue"))
            << posted.substr(posted.size() - std::min<size_t>(posted.size(), 4000));
        settle();
    }
};

} // namespace

TEST_F(Sweep, EveryPrimitiveSurvivesOddCalls)
{
    sweep();
}

// On the application's heap the stress mode makes the whole sweep take many minutes, so each of eight
// runs takes an eighth of the classes, side by side. QZ_SWEEP_SHARE=1 takes them all in each.
constexpr int stressedParts = 8;

class StressedSweep : public Sweep, public testing::WithParamInterface<int> {};

TEST_P(StressedSweep, EveryPrimitiveSurvivesOddCallsUnderCollectorStress)
{
    setenv("QZ_SWEEP_SHARE", std::to_string(stressedParts).c_str(), false);
    setenv("QZ_SWEEP_PART", std::to_string(GetParam()).c_str(), true);
    gCollectorStress = true;
    QZVirtualMachine::sharedInstance().compileLibrary();
    ASSERT_TRUE(QZVirtualMachine::sharedInstance().isLibraryCompiled());
    posted();
    sweep();
    gCollectorStress = false;
}

INSTANTIATE_TEST_SUITE_P(Eighths, StressedSweep, testing::Range(0, stressedParts));

// The language's sweep of every primitive, run inside the application, where the windows, views and
// editor add their own.
#include "app/controller.h"
#include "lang/runtime/memory/gc.h"
#include "tests/app/support/running_application.h"
#include "tests/support/files.h"

#include <cstdlib>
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

// On the application's heap the stress mode makes the whole sweep take many minutes, so this run takes
// an eighth of the classes, the seed telling which. QZ_SWEEP_SHARE=1 takes them all.
TEST_F(Sweep, EveryPrimitiveSurvivesOddCallsUnderCollectorStress)
{
    setenv("QZ_SWEEP_SHARE", "8", false);
    gCollectorStress = true;
    QZVirtualMachine::sharedInstance().compileLibrary();
    ASSERT_TRUE(QZVirtualMachine::sharedInstance().isLibraryCompiled());
    posted();
    sweep();
    gCollectorStress = false;
}

#include "tests/gui/media/shown_window.h"
#include "tests/support/files.h"

using Examples = ShownWindow;

TEST_F(Examples, OpenAndDrawWithoutComplaint)
{
    for (const std::string name : {"filters", "movie", "composition"}) {
        EXPECT_EQ(evaluate(test::readFile(test::sourcePath("examples/images/" + name + ".qz"))),
                  "a QZWindow");
        settle();
        EXPECT_EQ(posted(), "") << name;
    }
}

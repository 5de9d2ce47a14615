/*
 * Runs example scripts one after another, each of which must answer a window and, once settled,
 * have posted nothing but the trace of its panel.
 */
#include "tests/gui/media/shown_window.h"
#include "tests/support/files.h"

#include <sstream>

namespace {

// Without the lines that trace how a panel's controls are wired.
std::string withoutPanelTrace(const std::string& posted)
{
    std::istringstream lines(posted);
    std::string kept;
    // Reading a line drops its end, so each kept line gets one back.
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("path '") && !line.starts_with("  view '"))
            kept += line + '\n';
    return kept;
}

} // namespace

using Examples = ShownWindow;

TEST_F(Examples, OpenAndDrawWithoutComplaint)
{
    for (const std::string name : {"images/filters", "images/movie", "images/composition", "views/fields"}) {
        EXPECT_EQ(evaluate(test::readFile(test::sourcePath("examples/" + name + ".qz"))), "a QZWindow");
        settle();
        EXPECT_EQ(withoutPanelTrace(posted()), "") << name;
    }
}

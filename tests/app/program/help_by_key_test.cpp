// The help key of the real program, pressed on names as a user selects them.
#include "tests/app/support/real_program.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace test;

namespace {

std::vector<std::string> classPageNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sourcePath("Help/Classes")))
        names.push_back(entry.path().stem());
    std::ranges::sort(names);
    return names;
}

} // namespace

TEST(QuzariHelp, TheHelpKeyOnAClassNameOpensItsPage)
{
    const std::vector<std::string> names = classPageNames();
    // Below an empty first line, so that each name is one line further down.
    std::string song;
    for (const std::string& name : names)
        song += '\n' + name;
    writeFile(scratchPath("song.qz"), song);
    Process program({binPath("quzari"), scratchPath("song.qz")});
    ASSERT_TRUE(activateWindow("^song.qz")) << program.output();
    pressKeys("ctrl+Home");
    for (const std::string& name : names) {
        xdotool({"key", "Down", "Home", "shift+End", "F1"});
        ASSERT_TRUE(activateWindow("^" + name + "\\.qzd")) << name;
        ASSERT_TRUE(activateWindow("^song.qz"));
    }
}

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
    std::string song;
    for (const std::string& name : names)
        song += name + '\n';
    writeFile(scratchPath("song.qz"), song);
    Process program({binPath("quzari"), scratchPath("song.qz")});
    ASSERT_TRUE(activateWindow("^song.qz")) << program.output();
    pressKeys("ctrl+Home");
    for (const std::string& name : names) {
        pressKeys("shift+End");
        pressKeys("F1");
        ASSERT_TRUE(activateWindow("^" + name + "\\.qzd")) << name;
        ASSERT_TRUE(activateWindow("^song.qz"));
        pressKeys("Down");
        pressKeys("Home");
    }
}

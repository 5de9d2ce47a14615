// Keys as a user presses them in the real program: the menu bar gives them back, and an example's keys do
// what it says.
#include "tests/app/support/real_program.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

using namespace test;

namespace {

class EditorKeys : public testing::Test {
protected:
    void startWith(const std::string& path)
    {
        mProgram.emplace(std::vector{binPath("quzari"), path});
        ASSERT_TRUE(activateWindow("^" + std::filesystem::path(path).filename().string()))
            << mProgram->output();
    }

    std::optional<Process> mProgram;
};

size_t shownWindows()
{
    const std::string listed = xdotool({"search", "--onlyvisible", "--classname", "quzari"}).output;
    return size_t(std::ranges::count(listed, '\n'));
}

TEST_F(EditorKeys, TheMenuBarGivesTheKeysBackToTheText)
{
    writeFile(scratchPath("song.qz"), "");
    ASSERT_NO_FATAL_FAILURE(startWith(scratchPath("song.qz")));
    std::string typed;
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{"alt+e", "Escape"}, {"alt+f", "Escape"}, {"alt", "alt"}}) {
        if (keys[0] == "alt") {
            xdotool({"key", "--delay", "100", keys[0], keys[1]});
        } else {
            // A menu is a window of its own: Escape only once it shows, as a user sees it first, and
            // the keys only once it is gone.
            const size_t windows = shownWindows();
            pressKeys(keys[0]);
            ASSERT_TRUE(waitUntil([&] { return shownWindows() > windows; })) << keys[0];
            pressKeys(keys[1]);
            ASSERT_TRUE(waitUntil([&] { return shownWindows() == windows; })) << keys[0];
        }
        typeKeys("ab");
        typed += "ab";
        EXPECT_TRUE(waitUntil([&] { return documentText("song.qz") == typed; })) << keys[0] << " " << keys[1];

        // And so does the window when it comes back.
        ASSERT_TRUE(activateWindow("^Post Window"));
        ASSERT_TRUE(activateWindow("^song.qz"));
        typeKeys("c");
        typed += "c";
        EXPECT_TRUE(waitUntil([&] { return documentText("song.qz") == typed; })) << keys[0] << " " << keys[1];
    }
}

// The example's label names the keys, as a PC keyboard has them.
TEST_F(EditorKeys, TheNotebookRunsALineByTheKeysThatItNames)
{
    const std::string example = readFile(sourcePath("examples/views/notebook.qz"));
    std::smatch label;
    ASSERT_TRUE(std::regex_search(example, label, std::regex("text_\\(\"([A-Za-z+]+) runs")));
    std::string keys = std::regex_replace(label[1].str(), std::regex("Shift\\+"), "shift+");
    keys = std::regex_replace(keys, std::regex("Ctrl\\+"), "ctrl+");
    // The key that carries that label on a PC keyboard.
    if (keys == "Enter")
        keys = "Return";
    writeFile(scratchPath("song.qz"), "");
    ASSERT_NO_FATAL_FAILURE(startWith(scratchPath("song.qz")));
    ASSERT_TRUE(waitUntil([&] { return run({binPath("quzari_eval")}, example).status == 0; }));
    ASSERT_TRUE(activateWindow("^Notebook"));
    xdotool({"getactivewindow", "mousemove", "--window", "%1", "60", "20", "click", "1"});
    xdotool({"key", "ctrl+End", "Up", keys});
    EXPECT_TRUE(waitUntil([] { return postWindowText().find("49, 64]") != std::string::npos; })) << keys;
}

} // namespace

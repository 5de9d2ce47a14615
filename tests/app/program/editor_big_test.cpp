// The real program with much text: the keys of a long file and its colours, a Replace All of many matches in
// it, and a post window that keeps only the newest lines of a long flood.
#include "tests/app/support/real_program.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

using namespace test;

namespace {

class EditorBig : public testing::Test {
protected:
    void startWith(const std::string& name, std::string_view bytes)
    {
        writeFile(scratchPath(name), bytes);
        mProgram.emplace(std::vector{binPath("quzari"), scratchPath(name)});
        ASSERT_TRUE(activateWindow("^" + name)) << mProgram->output();
    }

    // Where the insertion point of the document stands, or -1 while the program cannot answer.
    static int insertionPoint(const std::string& title)
    {
        const std::string path = scratchPath("point");
        const std::string dump = "File.use(\"" + path
                                 + "\", \"w\", _.write(CocoaDocument.all.find { |d| d.title == \"" + title
                                 + "\" }.selectionStart.asString))";
        return run({binPath("quzari_eval")}, dump).status == 0 ? std::atoi(readFile(path).c_str()) : -1;
    }

    static std::string longCode(int lines)
    {
        std::string code;
        for (int line = 0; line < lines; ++line)
            code += "Sinth(\\ping, [\\freq, " + std::to_string(line) + "]).play; // a note\n";
        return code;
    }

    std::optional<Process> mProgram;
};

// How many pixels of the window in front show the colour of class names, and of comments.
struct ShownColours {
    int classes = 0, comments = 0;
};

ShownColours shownColours()
{
    const std::string window = std::to_string(std::stoul(xdotool({"getactivewindow"}).output));
    run({"xwd", "-id", window, "-out", scratchPath("window.xwd")});
    run({"ffmpeg", "-loglevel", "error", "-y", "-i", scratchPath("window.xwd"), scratchPath("window.ppm")});
    std::istringstream picture(readFile(scratchPath("window.ppm")));
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    picture >> magic >> width >> height >> maximum;
    picture.get();
    ShownColours shown;
    for (int i = 0; i < width * height && picture; ++i) {
        const int red = picture.get(), green = picture.get(), blue = picture.get();
        // The middle of a stroke, where no smoothing mixes the colour with the ground.
        shown.classes += blue > 150 && red < 40 && green < 40;
        shown.comments += red > 150 && green < 40 && blue < 40;
    }
    return shown;
}

// Laying out the whole text for Ctrl+End took minutes here, and a signal could not end the program meanwhile.
// Select All and Copy made the rich text of every word at once, seconds for each.
TEST_F(EditorBig, TheKeysOfALongFileGoWhereTheySayAtOnce)
{
    // Long enough that a layout of all of it would be felt, and short enough to open in a checking build.
    const std::string code = longCode(20'000);
    constexpr double deadline = 5;
    ASSERT_NO_FATAL_FAILURE(startWith("long.qz", code));
    pressKeys("ctrl+a");
    pressKeys("ctrl+c");
    pressKeys("ctrl+End");
    typeKeys("x");
    EXPECT_TRUE(waitUntil([&] { return insertionPoint("long.qz") == int(code.size()) + 1; }, deadline));
    pressKeys("ctrl+Home");
    pressKeys("Next");
    EXPECT_TRUE(waitUntil(
        [&] {
            const int point = insertionPoint("long.qz");
            return point > 0 && point < 10'000;
        },
        deadline));
    EXPECT_EQ(mProgram->stop(SIGTERM).status, 0) << mProgram->output();
}

// Colours were stored in the text, a piece of it for every word, which was most of what opening a long file
// cost. They are drawn now, and still follow each change as it is typed and undone.
TEST_F(EditorBig, TheColoursOfALongFileFollowWhatIsTypedAndUndone)
{
    constexpr double deadline = 5;
    const auto showsCode = [&] {
        return waitUntil(
            [] {
                const ShownColours shown = shownColours();
                return shown.classes > 50 && shown.comments > 50;
            },
            deadline);
    };
    // Indented, so that tokens end between two pixels.
    std::string code = "\t" + longCode(20'000);
    for (size_t at = code.find('\n'); at + 1 < code.size(); at = code.find('\n', at + 1))
        code.insert(at + 1, "\t");
    ASSERT_NO_FATAL_FAILURE(startWith("long.qz", code + "*/ Done\n"));
    EXPECT_TRUE(showsCode());
    // Everything up to the comment's end at the foot of the text is a comment now.
    typeKeys("/*");
    EXPECT_TRUE(waitUntil(
        [] {
            const ShownColours shown = shownColours();
            return shown.classes == 0 && shown.comments > 50;
        },
        deadline));
    pressKeys("ctrl+z");
    EXPECT_TRUE(showsCode());
    pressKeys("ctrl+End");
    EXPECT_TRUE(waitUntil([] { return shownColours().classes > 0; }, deadline));
    EXPECT_EQ(mProgram->stop(SIGTERM).status, 0) << mProgram->output();
}

// Copying the whole text for each match took minutes here.
TEST_F(EditorBig, ReplaceAllOfManyMatchesIsOneStepThatUndoTakesBack)
{
    const std::string code = longCode(50'000);
    ASSERT_NO_FATAL_FAILURE(startWith("long.qz", code));
    pressKeys("ctrl+f");
    ASSERT_TRUE(activateWindow("^Find"));
    pressKeys("ctrl+a");
    typeKeys("Sinth");
    pressKeys("alt+w");
    typeKeys("Synth");
    pressKeys("alt+a");
    std::string replaced;
    ASSERT_TRUE(waitUntil([&] {
        replaced = documentText("long.qz");
        return !replaced.empty() && replaced.find("Sinth") == std::string::npos;
    }));
    EXPECT_EQ(replaced.size(), code.size());
    EXPECT_EQ(replaced.substr(0, 5), "Synth");

    ASSERT_TRUE(activateWindow("^long.qz"));
    pressKeys("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return documentText("long.qz") == code; }));
}

TEST_F(EditorBig, ThePostWindowKeepsTheNewestLinesWithinItsBound)
{
    ASSERT_NO_FATAL_FAILURE(startWith("song.qz", ""));
    ASSERT_EQ(run({binPath("quzari_eval")}, "CocoaDocument.postLimit = 100000").status, 0);
    for (int round = 0; round < 3; ++round)
        ASSERT_EQ(run({binPath("quzari_eval")}, "20000.do { |i| (\"flood \" ++ i).postln }; \"done\".postln")
                      .status,
                  0);
    std::string shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = postWindowText();
        return shown.find("flood 19999\ndone\n") != std::string::npos
               && shown.find("dropped here") != std::string::npos;
    })) << shown.substr(0, 300);
    EXPECT_LE(shown.size(), 100'000u);
    EXPECT_TRUE(shown.starts_with("\u2022 ")) << shown.substr(0, 200);
    EXPECT_NE(shown.find(" earlier lines of posted text were dropped here, to keep the window within 100000 "
                         "characters.\n"),
              std::string::npos);
}

} // namespace

// The panels and the Services entry of the real program.
#include "foundation/files/paths.h"
#include "tests/app/support/real_program.h"

#include <gmock/gmock.h>

using namespace test;
using testing::HasSubstr;

namespace {

// Keeps one running program for a test. It starts only in startWithFile, so a test can first look
// at what happens while no program runs.
class QuzariPanels : public testing::Test {
protected:
    // A failed ASSERT returns from this helper alone, so tests call it within
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    void startWithFile(std::string_view text)
    {
        writeFile(scratchPath("song.qz"), text);
        mProgram.emplace(std::vector{binPath("quzari"), scratchPath("song.qz")});
        ASSERT_TRUE(activateWindow("^song.qz")) << mProgram->output();
    }

    static void typeIntoPanel(const std::string& keys, const std::string& title, const std::string& text)
    {
        pressKeys(keys);
        ASSERT_TRUE(activateWindow(title));
        typeKeys(text);
        pressKeys("Return");
    }

    static void typeIntoSong(const std::string& text)
    {
        // The panel has to give the focus back first, or the text would go into the panel instead
        // of the song.
        ASSERT_TRUE(waitUntil([] {
            return xdotool({"getactivewindow", "getwindowname"}).output.starts_with("song");
        }));
        typeKeys(text);
    }

    static Outcome evaluateInput(std::string_view code) { return run({binPath("quzari_eval")}, code); }

    std::optional<Process> mProgram;
};

} // namespace

TEST_F(QuzariPanels, FindGoToAndReplaceByKey)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile("one\ntwo\nthree"));
    typeIntoPanel("ctrl+f", "^Find", "two");
    typeIntoSong("2");
    typeIntoPanel("ctrl+l", "^Go to Line", "3");
    typeIntoSong("3");

    pressKeys("ctrl+shift+f");
    ASSERT_TRUE(activateWindow("^Advanced Find"));
    typeKeys("one\t1");
    pressKeys("Return");
    ASSERT_TRUE(activateWindow("^Confirm"));
    pressKeys("Return");
    EXPECT_TRUE(waitUntil([] {
        // The document's text is fetched by code that writes it to a file, anew at each try, since
        // the replacement may not be done yet.
        evaluateInput("File.use(\"" + scratchPath("seen")
                      + "\", \"w\", _.write(CocoaDocument.all.last.text))");
        return readFile(scratchPath("seen")) == "1\n2\n3";
    }));
}

TEST_F(QuzariPanels, AFileDialogTakesAPathOrEscape)
{
    ASSERT_NO_FATAL_FAILURE(
        startWithFile("CocoaDialog.save({ |path| File(path, \"w\").close })\nCocoaDialog.open(nil, { "
                      + signCode("cancelled") + " })\n"));
    // The first line opens the save dialog and the second the open dialog. Evaluating a line steps
    // on to the next, so the second shift+Return needs no move of the cursor.
    pressKeys("ctrl+Home");
    typeIntoPanel("shift+Return", "^Save", scratchPath("chosen"));
    EXPECT_TRUE(waitForSign("chosen"));

    ASSERT_TRUE(activateWindow("^song.qz"));
    pressKeys("shift+Return");
    ASSERT_TRUE(activateWindow("^Open"));
    pressKeys("Escape");
    EXPECT_TRUE(waitForSign("cancelled"));
}

TEST_F(QuzariPanels, ASecondProcessRunsCodeThroughTheService)
{
    EXPECT_EQ(evaluateInput("1").output, "Error: Quzari is not running.\n");
    // No program runs here either, yet the display is what the error names: it is looked for
    // first.
    EXPECT_EQ(run({"env", "-u", "DISPLAY", binPath("quzari_eval"), "--selection"}).output,
              "Error: There is no X display to take the selection from.\n");
    ASSERT_NO_FATAL_FAILURE(startWithFile(signCode("selected")));
    // The window can be up before the service answers, hence the wait. The sign is then checked
    // without one, so status 0 has to mean that the code has run, with its non-ASCII name intact.
    EXPECT_TRUE(waitUntil([] { return evaluateInput(signCode("né")).status == 0; }));
    EXPECT_TRUE(std::filesystem::exists(scratchPath("né")));

    const std::vector<std::string> evaluateSelection{binPath("quzari_eval"), "--selection"};
    EXPECT_THAT(run(evaluateSelection).output, HasSubstr("Error: Pasteboard doesn't contain a string."));
    pressKeys("ctrl+Home");
    pressKeys("shift+End");
    EXPECT_TRUE(waitUntil([&] { return run(evaluateSelection).status == 0; }));
    EXPECT_TRUE(waitForSign("selected"));

    // The class is never closed, so the recompilation by F7 fails and leaves the program running
    // without a library.
    writeFile(qz_GetUserExtensionDirectory() + "/Broken.qz", "Broken {");
    pressKeys("F7");
    EXPECT_TRUE(
        waitUntil([] { return evaluateInput("1").output == "Error: Quzari library is not compiled.\n"; }));
}

// A key that a user's menu item takes chooses that item, and the command that had it says so.
TEST_F(QuzariPanels, AUserItemTakesItsKeyFromABuiltInCommand)
{
    ASSERT_NO_FATAL_FAILURE(startWithFile("one\ntwo\none"));
    // The key "g" is the one that Find Next has as ctrl+g, so setting it makes the two compete.
    ASSERT_EQ(evaluateInput(R"(CocoaMenuItem(\Help, "Begin", { )" + signCode("begun") + R"( }).setKey("g"))")
                  .status,
              0);
    ASSERT_TRUE(activateWindow("^song.qz"));
    pressKeys("ctrl+g");
    EXPECT_TRUE(waitForSign("begun"));
    EXPECT_THAT(postWindowText(), HasSubstr("now chooses 'Begin': 'Find Next' gave the key up.\n"));
}

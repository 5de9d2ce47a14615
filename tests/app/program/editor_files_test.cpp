// The files of the real program's documents: what another program does to them, bytes that are not UTF-8,
// and unsaved work when a signal ends the program.
#include "tests/app/support/real_program.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace test;

namespace {

class EditorFiles : public testing::Test {
protected:
    void start(const std::vector<std::string>& files)
    {
        std::vector<std::string> words{binPath("quzari")};
        for (const std::string& file : files)
            words.push_back(scratchPath(file));
        mProgram.emplace(words);
    }

    void startWith(const std::string& name, std::string_view bytes)
    {
        writeFile(scratchPath(name), bytes);
        start({name});
        ASSERT_TRUE(activateWindow("^" + name)) << mProgram->output();
    }

    static bool shows(const std::string& title, const std::string& text)
    {
        return waitUntil([&] { return documentText(title) == text; });
    }

    static bool fileHolds(const std::string& name, const std::string& bytes)
    {
        const std::string path = scratchPath(name);
        return waitUntil([&] { return std::filesystem::exists(path) && readFile(path) == bytes; });
    }

    static bool posted(const std::string& words)
    {
        return waitUntil([&] { return postWindowText().find(words) != std::string::npos; });
    }

    std::optional<Process> mProgram;
};

TEST_F(EditorFiles, AFileChangedOutsideIsReadAgainOrAskedAboutBeforeItIsOverwritten)
{
    ASSERT_NO_FATAL_FAILURE(startWith("ro.qz", "old\n"));
    writeFile(scratchPath("ro.qz"), "changed outside\n");
    ASSERT_TRUE(shows("ro.qz", "changed outside\n"));
    EXPECT_TRUE(posted("ro.qz was changed by another program and has been read again."));
    typeKeys("x");
    pressKeys("ctrl+s");
    ASSERT_TRUE(fileHolds("ro.qz", "xchanged outside\n"));

    // With unsaved changes the save asks, and keeps the window's text or takes the file's.
    for (const auto& [answer, typed, afterAnswer] :
         {std::tuple{"alt+k", "y", "xychanged outside\n"}, {"alt+t", "z", "outside 2\n"}}) {
        typeKeys(typed);
        ASSERT_TRUE(waitUntil([&] { return documentText("ro.qz").find(typed) != std::string::npos; }));
        writeFile(scratchPath("ro.qz"), "outside 2\n");
        EXPECT_TRUE(posted("ro.qz was changed by another program, and this window has unsaved changes."));
        pressKeys("ctrl+s");
        ASSERT_TRUE(activateWindow("^Changed by Another Program")) << answer;
        pressKeys(answer);
        EXPECT_TRUE(fileHolds("ro.qz", afterAnswer)) << answer;
        EXPECT_TRUE(shows("ro.qz", afterAnswer)) << answer;
        ASSERT_TRUE(activateWindow("^ro.qz"));
    }

    // A file that is gone is written anew.
    std::filesystem::remove(scratchPath("ro.qz"));
    EXPECT_TRUE(posted("ro.qz was removed or moved away. Saving writes it anew."));
    pressKeys("ctrl+s");
    EXPECT_TRUE(fileHolds("ro.qz", "outside 2\n"));
}

TEST_F(EditorFiles, BytesThatAreNotUtf8AreSavedAsTheyWere)
{
    const std::string bytes = "caf\xE9 caf\xC3\xA9 \xFF\xFE\n";
    ASSERT_NO_FATAL_FAILURE(startWith("bytes.qz", bytes));
    EXPECT_TRUE(posted("bytes.qz holds bytes that are not UTF-8."));
    // xdotool maps a key for the sign only while it presses it, and a slow program may read the key after
    // that and take it for none; such a press is tried again.
    for (int tries = 0; tries < 5 && documentText("bytes.qz").find("\u20AC") == std::string::npos; ++tries) {
        pressKeys("EuroSign");
        (void)waitUntil([&] { return documentText("bytes.qz").find("\u20AC") != std::string::npos; }, 2);
    }
    pressKeys("ctrl+s");
    const std::string saved = "\u20AC" + bytes;
    ASSERT_TRUE(fileHolds("bytes.qz", saved));

    // A copy of them pastes as the same bytes.
    for (const char* keys : {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"})
        pressKeys(keys);
    ASSERT_TRUE(waitUntil([&] { return documentText("bytes.qz").size() > 2 * bytes.size(); }))
        << documentText("bytes.qz") << mProgram->output();
    pressKeys("ctrl+s");
    EXPECT_TRUE(fileHolds("bytes.qz", saved + saved))
        << testing::PrintToString(readFile(scratchPath("bytes.qz")));

    // Read again after another program wrote such bytes, the file is said to hold them once more.
    writeFile(scratchPath("bytes.qz"), "\xFE changed outside\n");
    ASSERT_TRUE(
        waitUntil([&] { return documentText("bytes.qz").find("changed outside") != std::string::npos; }));
    const std::string said = "bytes.qz holds bytes that are not UTF-8.";
    EXPECT_TRUE(waitUntil([&] {
        const std::string shown = postWindowText();
        const size_t first = shown.find(said);
        return first != std::string::npos && shown.find(said, first + 1) != std::string::npos;
    })) << postWindowText();
}

TEST_F(EditorFiles, ASignalKeepsUnsavedWorkForTheNextStart)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        writeFile(scratchPath("one.qz"), "one\n");
        writeFile(scratchPath("two.txt"), "two\r\n");
        start({"one.qz", "two.txt"});
        // The window that opens last first, so that none takes the keys from another as it opens.
        for (const auto& [name, typed] : {std::pair{"two.txt", "2"}, {"one.qz", "1"}}) {
            ASSERT_TRUE(typeInto(std::string("^") + name, typed,
                                 [&] { return documentText(name).starts_with(typed); }))
                << name << mProgram->output();
        }
        EXPECT_EQ(mProgram->stop(signal).status, 0) << mProgram->output();
        EXPECT_EQ(readFile(scratchPath("one.qz")), "one\n");
        // What another program writes meanwhile is asked about before a save.
        writeFile(scratchPath("two.txt"), "outside\n");

        start({});
        EXPECT_TRUE(posted("Recovered the unsaved changes of " + scratchPath("two.txt")));
        EXPECT_TRUE(shows("one.qz", "1one\n")) << signal;
        ASSERT_TRUE(activateWindow("^two.txt"));
        pressKeys("ctrl+s");
        ASSERT_TRUE(activateWindow("^Changed by Another Program")) << signal;
        pressKeys("alt+k");
        EXPECT_TRUE(fileHolds("two.txt", "2two\r\n")) << signal;
        EXPECT_EQ(mProgram->stop(SIGTERM).status, 0) << mProgram->output();
    }
}

} // namespace

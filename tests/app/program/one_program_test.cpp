// One program per user and display: later starts hand their files to it.
#include "tests/app/support/real_program.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

using namespace test;

namespace {

// The titles of the documents of the program that the service reaches, or nothing while none answers.
std::string documentTitles()
{
    const std::string path = scratchPath("titles");
    const std::string dump =
        "File.use(\"" + path + "\", \"w\", _.write(CocoaDocument.all.collect(_.title).asString))";
    return run({binPath("quzari_eval")}, dump).status == 0 ? readFile(path) : "";
}

[[nodiscard]] bool waitForTitles(const std::string& titles)
{
    return waitUntil([&] { return documentTitles() == titles; });
}

std::string activeWindowTitle()
{
    return xdotool({"getactivewindow", "getwindowname"}).output;
}

std::vector<std::string> inFolder(const std::string& folder, std::vector<std::string> command)
{
    command.insert(command.begin(), {"env", "-C", folder});
    return command;
}

std::vector<std::string> inScratch(std::vector<std::string> command)
{
    return inFolder(scratchPath(), std::move(command));
}

// The words of the entry's command line in a group, with quotes taken off and the files put in.
std::vector<std::string> desktopCommand(const std::string& group, const std::string& file)
{
    std::ifstream entry(binPath("quzari.desktop"));
    std::string line;
    while (std::getline(entry, line) && line != group) {
    }
    while (std::getline(entry, line) && !line.starts_with("Exec=")) {
    }
    std::vector<std::string> words;
    std::istringstream exec(line.substr(line.find('=') + 1));
    for (std::string word; exec >> std::quoted(word);)
        words.push_back(word == "%F" ? file : word);
    return words;
}

} // namespace

TEST(OneQuzari, TheDesktopEntryHandsFilesToTheRunningProgramAndEvaluatesTheSelection)
{
    writeFile(scratchPath("one.qz"), signCode("selected"));
    writeFile(scratchPath("other/two.qz"), "");
    Process first(inScratch({binPath("quzari"), "one.qz"}));
    ASSERT_TRUE(waitForTitles("[Post Window, one.qz]")) << first.output();

    // A path is the later start's own, and the file opens in front.
    const Outcome later = run(inFolder(scratchPath("other"), desktopCommand("[Desktop Entry]", "two.qz")));
    EXPECT_EQ(later.status, 0) << later.output;
    EXPECT_EQ(later.output, "");
    EXPECT_TRUE(waitForTitles("[Post Window, one.qz, two.qz]"));
    EXPECT_TRUE(waitUntil([] { return activeWindowTitle().starts_with("two.qz"); }));

    // One that is open already comes to the front.
    EXPECT_EQ(run(inScratch(desktopCommand("[Desktop Entry]", "one.qz"))).status, 0);
    EXPECT_TRUE(waitUntil([] { return activeWindowTitle().starts_with("one.qz"); }));
    EXPECT_EQ(documentTitles(), "[Post Window, one.qz, two.qz]");

    pressKeys("ctrl+Home");
    pressKeys("shift+End");
    EXPECT_EQ(run(desktopCommand("[Desktop Action evaluate]", "")).status, 0);
    EXPECT_TRUE(waitForSign("selected"));
    EXPECT_TRUE(first.isRunning());
}

TEST(OneQuzari, AProgramStartedBesideTheFirstTakesItsPlaceWhenItEnds)
{
    for (const char* name : {"one.qz", "two.qz", "three.qz"})
        writeFile(scratchPath(name), "");
    auto first = std::make_unique<Process>(inScratch({binPath("quzari"), "one.qz"}));
    ASSERT_TRUE(waitForTitles("[Post Window, one.qz]")) << first->output();
    Process second(inScratch({binPath("quzari"), "--new-instance", "two.qz"}));
    ASSERT_TRUE(activateWindow("^two.qz")) << second.output();
    EXPECT_EQ(documentTitles(), "[Post Window, one.qz]");

    EXPECT_EQ(first->stop(SIGTERM).status, 0);
    first.reset();
    EXPECT_TRUE(waitForTitles("[Post Window, two.qz]")) << second.output();
    EXPECT_EQ(run(inScratch({binPath("quzari"), "three.qz"})).status, 0);
    EXPECT_TRUE(waitForTitles("[Post Window, two.qz, three.qz]"));
}

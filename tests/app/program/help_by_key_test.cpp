// The help key of the real program, pressed on names as a user selects them.
#include "tests/app/support/classes_without_pages.h"
#include "tests/app/support/real_program.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>

using namespace test;

namespace {

struct ClassPage {
    std::string name, page; // the page's file name
};

// As the running program answers: each class of its library, and the page that the class's name finds.
std::vector<ClassPage> classPages()
{
    const std::string list = scratchPath("classes");
    const Outcome listed = run({binPath("quzari_eval")},
                               "File.use(\"" + list
                                   + "\", \"w\") { |file| Object.withAllSubclasses.do { |class| file.write("
                                     "class.name.asString ++ \" \" ++ "
                                     "(CocoaDialog.helpFileFor(class.name) ? \"\").basename ++ \"\\n\") } }; "
                                   + signCode("listed"));
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_TRUE(waitForSign("listed"));
    std::istringstream lines(readFile(list));
    std::vector<ClassPage> pages;
    for (ClassPage each; lines >> each.name && std::getline(lines >> std::ws, each.page);)
        pages.push_back(each);
    return pages;
}

// The program's pages are those of the source tree, which a fault must not touch: the program sees a copy
// in their place.
[[nodiscard]] bool seeACopyOfTheHelp()
{
    const std::string help = std::filesystem::canonical(binPath("Help"));
    std::filesystem::copy(help, scratchPath("Help"), std::filesystem::copy_options::recursive);
    return run({"mount", "--bind", scratchPath("Help"), help}).status == 0;
}

unsigned pickingSeed()
{
    const char* given = std::getenv("QZ_HELP_SEED");
    return given ? unsigned(std::stoul(given)) : std::random_device()();
}

bool isShown(const std::string& title)
{
    return xdotool({"search", "--onlyvisible", "--name", title}).status == 0;
}

// A dialog's file field suggests names while a path is typed, and a list of them that is still open takes
// the first Return for itself, as it would a user's: press again while the dialog stays and shows no
// answer.
void acceptTypedPath(const std::string& dialog)
{
    const auto answered = [&] { return !isShown(dialog) || isShown("^File Error"); };
    for (int press = 0; press < 5 && !answered(); ++press) {
        pressKeys("Return");
        if (waitUntil(answered, 5))
            break;
    }
}

} // namespace

// Twenty classes of the library, each with a page of its own, a new pick each run: set QZ_HELP_SEED to the
// seed shown to pick the same.
TEST(QuzariHelp, TheHelpKeyOnAClassNameOpensItsPage)
{
    writeFile(scratchPath("song.qz"), "");
    Process program({binPath("quzari"), scratchPath("song.qz")});
    ASSERT_TRUE(activateWindow("^song.qz")) << program.output();

    std::vector<ClassPage> pages = classPages();
    const std::vector<std::string> without = classesWithoutPages();
    std::erase_if(pages, [&](const ClassPage& each) { return std::ranges::count(without, each.name) > 0; });
    const unsigned seed = pickingSeed();
    std::cout << "The classes are picked with the seed " << seed << ".\n";
    std::shuffle(pages.begin(), pages.end(), std::mt19937(seed));
    // A page that is open already would be found even if the key had failed.
    std::vector<ClassPage> picked;
    for (const ClassPage& each : pages) {
        if (picked.size() < 20 && std::ranges::find(picked, each.page, &ClassPage::page) == picked.end())
            picked.push_back(each);
    }
    ASSERT_EQ(picked.size(), 20u);

    // Below an empty first line, so that each name is one line further down.
    std::string names;
    for (const ClassPage& each : picked)
        names += '\n' + each.name;
    writeFile(scratchPath("names.qz"), names);
    ASSERT_EQ(run({binPath("quzari_eval")}, "CocoaDocument.open(\"" + scratchPath("names.qz") + "\")").status,
              0);
    ASSERT_TRUE(activateWindow("^names.qz"));
    pressKeys("ctrl+Home");
    for (const ClassPage& each : picked) {
        ASSERT_FALSE(each.page.empty()) << each.name << " has no page";
        xdotool({"key", "Down", "Home", "shift+End", "F1"});
        ASSERT_TRUE(activateWindow("^" + each.page)) << each.name;
        ASSERT_TRUE(activateWindow("^names.qz"));
    }
}

// As a user selects a name: the whole of an indented line, or a class as an error names it.
TEST(QuzariHelp, TheHelpKeyFindsANameAsAUserSelectsIt)
{
    const std::string metaclass = "Meta_SoundFile";
    writeFile(scratchPath("names.qz"), "    Complex\n" + metaclass + ":openRead\n");
    Process program({binPath("quzari"), scratchPath("names.qz")});
    ASSERT_TRUE(activateWindow("^names\\.qz")) << program.output();
    xdotool({"key", "ctrl+Home", "shift+End", "F1"});
    EXPECT_TRUE(activateWindow("^Complex\\.qzd"));
    ASSERT_TRUE(activateWindow("^names\\.qz"));
    // Up to the colon, where a double click ends the word too.
    xdotool({"key", "Down", "Home"});
    xdotool({"key", "--repeat", std::to_string(metaclass.size()), "shift+Right"});
    pressKeys("F1");
    EXPECT_TRUE(activateWindow("^SoundFile\\.qzd"));
}

TEST(QuzariHelp, AHelpPageIsSavedOnlyUnderANewNameOutsideTheHelp)
{
    ASSERT_TRUE(seeACopyOfTheHelp());
    const std::string help = std::filesystem::canonical(binPath("Help"));
    const std::string page = help + "/Units/Sine.qzd", installed = readFile(page);

    writeFile(scratchPath("song.qz"), "Sine");
    Process program({binPath("quzari"), scratchPath("song.qz")});
    ASSERT_TRUE(activateWindow("^song.qz")) << program.output();
    xdotool({"key", "Home", "shift+End", "F1"});
    ASSERT_TRUE(activateWindow("^Sine\\.qzd"));
    typeKeys("mine ");
    pressKeys("ctrl+s");
    ASSERT_TRUE(activateWindow("^Save As"));
    pressKeys("Return");
    const std::string copy = std::string(getenv("HOME")) + "/Documents/Sine.qzd";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(copy); }));
    EXPECT_TRUE(readFile(copy).starts_with("mine // Sine.ar(")) << readFile(copy);

    // Nor is a new file made among the pages.
    pressKeys("ctrl+shift+s");
    ASSERT_TRUE(activateWindow("^Save As"));
    pressKeys("ctrl+a");
    typeKeys(help + "/Units/Mine.qzd");
    acceptTypedPath("^Save As");
    EXPECT_TRUE(activateWindow("^File Error"));
    EXPECT_FALSE(std::filesystem::exists(help + "/Units/Mine.qzd"));
    EXPECT_EQ(readFile(page), installed);
}

// Printing to a file writes it too. The path goes through the link by which a build reaches its pages.
TEST(QuzariHelp, NothingIsPrintedIntoTheHelp)
{
    ASSERT_TRUE(seeACopyOfTheHelp());
    writeFile(scratchPath("song.qz"), "Sine");
    Process program({binPath("quzari"), scratchPath("song.qz")});
    ASSERT_TRUE(activateWindow("^song.qz")) << program.output();
    const auto printTo = [&](const std::string& file) {
        pressKeys("ctrl+p");
        ASSERT_TRUE(activateWindow("^Print"));
        xdotool({"key", "alt+f", "ctrl+a"});
        typeKeys(file);
        acceptTypedPath("^Print");
    };

    const std::string amongThePages = binPath("Help") + "/Units/Sine.pdf";
    printTo(amongThePages);
    ASSERT_TRUE(activateWindow("^File Error"));
    EXPECT_FALSE(std::filesystem::exists(amongThePages));
    pressKeys("Return");
    ASSERT_TRUE(waitUntil([] {
        return xdotool({"search", "--onlyvisible", "--name", "^File Error"}).status != 0;
    }));

    // The same keys print elsewhere.
    ASSERT_TRUE(activateWindow("^song.qz"));
    const std::string printed = scratchPath("song.pdf");
    printTo(printed);
    // The printer may make the file before the path can be opened, so a failed open only means not yet.
    EXPECT_TRUE(waitUntil([&] {
        std::ifstream file(printed, std::ios::binary);
        std::string head(4, '\0');
        return file.read(head.data(), std::ssize(head)) && head == "%PDF";
    }));
    EXPECT_FALSE(std::filesystem::exists(amongThePages));
}

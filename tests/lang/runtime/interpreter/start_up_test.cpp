/*
 * Compiles copies of the class library with one file edited, to see how start-up deals with a
 * library that lacks something the runtime relies on. Some edits must be refused with a message,
 * after which an intact library has to start normally. Another compiles but breaks the handling of
 * unknown messages, which may end one run but not the next.
 */
#include "tests/lang/runtime/running_library.h"
#include "tests/support/files.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <regex>

namespace {

using StartUp = RunningLibrary;

// A copy of the class library in which one file has been edited.
std::string libraryWith(const std::string& file, const char* pattern, const char* replacement)
{
    const std::string folder = test::scratchPath("library");
    // Every call uses the same folder, and the copy would fail on files left there by the call
    // before.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(test::sourcePath("QZClassLibrary"), folder,
                          std::filesystem::copy_options::recursive);
    const std::string path = folder + "/" + file;
    // All matches are replaced. A pattern that matches nothing leaves the library intact, and a
    // case that expects a refusal then fails.
    test::writeFile(path, std::regex_replace(test::readFile(path), std::regex(pattern), replacement));
    return folder;
}

TEST_F(StartUp, ALibraryThatCannotRunIsRefusedAndTheNextOneStarts)
{
    const struct {
        const char *file, *pattern, *replacement, *message;
    } cases[] = {
        {"core/Main.qz", "Main : Process \\{", "Main { var interpreter, nowExecutingPath;",
         "Class Main is not a subclass of Process.\n"},
        {"core/Interpreter.qz", "functionCompileContext", "renamed",
         "compile context method 'functionCompileContext' not found.\n"},
        {"collections/Dictionary.qz", "\\bknow\\b", "knows",
         "Class 'IdentityDictionary' has no instance variable 'know'.\n"},
    };
    for (const auto& [file, pattern, replacement, message] : cases) {
        EXPECT_FALSE(compileLibraryFrom(std::array{libraryWith(file, pattern, replacement)}));
        EXPECT_THAT(posted(), testing::HasSubstr(message));
        // A refused library must leave nothing behind that can be entered.
        EXPECT_FALSE(enterLanguageNow(OSAccess::Denied, [](LanguageEntry&) { ADD_FAILURE(); }));
    }

    ASSERT_TRUE(compileLibrary());
    EXPECT_TRUE(enterLanguageNow(OSAccess::Denied, [](LanguageEntry&) {
        EXPECT_EQ(evaluate("{ |list| list[1] }.value([1, 2])").get(), o_two);
    }));
}

TEST_F(StartUp, WithoutDoesNotUnderstandAnUnknownMessageEndsTheRun)
{
    ASSERT_TRUE(
        compileLibraryFrom(std::array{libraryWith("errors/raising.qz", "doesNotUnderstand", "renamed")}));
    enterLanguageNow(OSAccess::Denied, [](LanguageEntry&) {
        // Had the run gone on after the unknown message, its value would be 1. The next line shows
        // that the same entry can still run code.
        EXPECT_EQ(evaluate("3.noSuchMethod; 1").get(), o_nil);
        EXPECT_EQ(evaluate("1").get(), o_one);
    });
    EXPECT_THAT(posted(), testing::HasSubstr("Message 'noSuchMethod' not understood"));
}

} // namespace

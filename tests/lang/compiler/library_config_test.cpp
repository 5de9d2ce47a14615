/*
 * Writes small library configuration files to a scratch folder, reads them, and checks the
 * resulting folders and errors. Messages go through collectError into the shared errors buffer,
 * which readConfig empties first, and the folders are then read from the global gLibraryConfig.
 */
#include "foundation/streams/string_buffer.h"
#include "lang/compiler/library/library_config.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

QZ_StringBuffer errors;

void collectError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    errors.vappendf(format, arguments);
    va_end(arguments);
}

bool readConfig(const std::string& text)
{
    errors.clear();
    test::writeFile(test::scratchPath("library.cfg"), text);
    QZ_LibraryConfigFile file(collectError);
    return file.open(test::scratchPath("library.cfg")) && QZ_LibraryConfig::readLibraryConfig(file, "top");
}

TEST(LibraryConfig, ExpandsPathsAndReadsOtherFiles)
{
    setenv("HOME", "/home/me", 1);
    test::writeFile(test::scratchPath("more.cfg"), "+/more");
    // The missing file named after a colon is passed over without an error. An escaped blank or #
    // belongs to the path, while a bare # ends it.
    EXPECT_TRUE(readConfig("  # nothing\n+~/x\n-/a\\ b\\#  # why\n+$HOME/y\n+/z$HOME#\n:/missing\n:"
                           + test::scratchPath("more.cfg")));
    EXPECT_EQ(errors.view(), "");
    EXPECT_THAT(gLibraryConfig->includedDirectories(),
                ElementsAre("/home/me/x", "/home/me/y", "/z/home/me", "/more"));
    EXPECT_TRUE(gLibraryConfig->pathIsExcluded("/a b#"));
    EXPECT_FALSE(gLibraryConfig->pathIsExcluded("/a b#/below"));
}

TEST(LibraryConfig, ReportsEveryBadLine)
{
    EXPECT_FALSE(readConfig("* /x\n+/x y\n+$/x\n+$NO_SUCH_NAME/x\n+$"));
    EXPECT_EQ(errors.view(), "top,1: invalid action '*'\n"
                             "top,2: trailing garbage\n"
                             "top,3: empty variable reference\n"
                             "top,4: undefined variable 'NO_SUCH_NAME'\n"
                             "top,5: empty path\n");

    EXPECT_TRUE(readConfig("+/again\n:" + test::scratchPath("library.cfg")));
    // The file names itself, so it is read once and then ten levels deep, adding /again each time:
    // 11 entries. Reaching the limit posts an error, yet the reading succeeds.
    EXPECT_EQ(errors.view(), "library.cfg,2: maximum include depth of 10 exceeded\n");
    EXPECT_EQ(gLibraryConfig->includedDirectories().size(), 11u);
}

} // namespace

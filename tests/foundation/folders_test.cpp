/*
 * Checks how folders are searched and how paths are completed, mostly on small trees built in the
 * scratch folder. The walks share one helper that cuts full paths down to names below the root, so
 * that what is expected does not depend on where the scratch folder lies. The check of the home
 * folder changes HOME for this process, and its steps build on that order.
 */
#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

using test::scratchPath;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

std::vector<std::string> filesBelow(FolderWalker& walker, const std::string& root)
{
    std::vector<std::string> files;
    // The cut takes the slash after the root with it, so the root must come without one at its
    // end.
    walker.walk(root, [&](const std::string& path) { files.push_back(path.substr(root.size() + 1)); });
    return files;
}

TEST(Folders, SkipRule)
{
    for (const char* name : {"Help", "IGNORE", ".svn", ".git", "_darcs", "windows", "linux", "qzide_other"})
        EXPECT_TRUE(qz_SkipDirectory(name, "qzapp")) << name;
    // Case matters for these names, though not for help, and the IDE folder that bears the given
    // name is let through.
    for (const char* name : {".SVN", "Windows", "helpme", "qzide_qzapp"})
        EXPECT_FALSE(qz_SkipDirectory(name, "qzapp")) << name;
}

TEST(Folders, WalkIsSortedFindsOnlyFilesAndEntersNoFolderTwice)
{
    const std::string root = scratchPath("tree");
    for (const char* file : {"/b", "/a/z", "/Z", "/help/page"})
        test::writeFile(root + file, "");
    // Both links lead to folders that the walk reaches anyway, `loop` to the root and `twin` to
    // `a`, so neither a/loop/b nor twin/z may turn up.
    ASSERT_EQ(symlink("..", (root + "/a/loop").c_str()), 0);
    ASSERT_EQ(symlink("a", (root + "/twin").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);

    FolderWalker everything;
    EXPECT_THAT(filesBelow(everything, root), ElementsAre("Z", "a/z", "b", "help/page"));
    // The walker remembers folders from one walk to the next, and it has been in this one.
    EXPECT_THAT(filesBelow(everything, root + "/a"), IsEmpty());
    FolderWalker skipping(kNoIdeName);
    EXPECT_THAT(filesBelow(skipping, root), ElementsAre("Z", "a/z", "b"));
    EXPECT_FALSE(skipping.walk(root + "/missing", {}));

    EXPECT_THAT(qz_Glob(root + "/[abZ]"), ElementsAre(root + "/Z", root + "/a/", root + "/b"));
    EXPECT_THAT(qz_Glob(root + "/none*"), IsEmpty());
}

TEST(Paths, ExpandsHomeAndRefusesWhatIsTooLong)
{
    unsetenv("HOME");
    EXPECT_EQ(qz_GetUserAppSupportDirectory(), "./Library/Application Support/Quzari");
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(qz_GetUserExtensionDirectory(), "/home/me/Library/Application Support/Quzari/Extensions");
    // A tilde stands for the home folder only with a slash or a backslash behind it.
    for (const auto& [path, expected] :
         {std::pair{"~/a", "/home/me/a"}, {"~\\a", "/home/me\\a"}, {"~", "~"}, {"~you/a", "~you/a"}})
        EXPECT_EQ(qz_StandardizePath(path), expected);

    std::string path(1023, 'x');
    EXPECT_TRUE(qz_StandardizePath(path));
    EXPECT_FALSE(qz_StandardizePath(path + 'x'));
    // 1021 characters, a separator and two more make 1024, one past the longest path that is
    // taken.
    path.resize(1021);
    EXPECT_FALSE(qz_AppendToPath(path, "ab"));
    EXPECT_TRUE(qz_AppendToPath(path, "a"));
}

TEST(Paths, OnlyABundleWithAClassLibraryIsStandAlone)
{
    // Both signs are needed: the ending, in either case, and the class library under Resources.
    for (const auto& [bundle, library, standAlone] : {std::tuple{"One.APP", "QZClassLibrary", true},
                                                      {"Two.app", "other", false},
                                                      {"Three", "QZClassLibrary", false}}) {
        const std::string root = *realPath(scratchPath()) + '/' + bundle;
        test::writeFile(root + "/bin/program", "");
        test::writeFile(root + "/Resources/" + library + "/file", "");
        const auto info = QZ_StandAloneInfo::QZ_StandAloneInfoInit(root + "/bin");
        EXPECT_EQ(info.sIsStandAlone, standAlone);
        EXPECT_EQ(info.dirPath, root + (standAlone ? "/Resources" : "/bin"));
    }
}

} // namespace

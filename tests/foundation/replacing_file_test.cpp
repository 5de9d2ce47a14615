#include "foundation/files/replacing_file.h"
#include "tests/support/files.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using test::readFile;
using test::scratchPath;
using test::writeFile;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace {

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

mode_t modeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(ReplacingFile, KeepsTheOldFileWholeWhenTheDiskIsFullOrMayNotBeWritten)
{
    const test::SmallFolder disk(scratchPath("full"), 64 * 1024);
    const std::string path = disk.path() + "/take";
    writeFile(path, "old take");
    disk.fill("filler");
    EXPECT_EQ(replaceFileContents(path, std::string(256 * 1024, 'n')), "No space left on device");
    EXPECT_EQ(readFile(path), "old take");
    EXPECT_THAT(namesIn(disk.path()), ElementsAre("filler", "take"));

    // A failure of the caller's own writing gives the new file up just the same.
    {
        ReplacingFile file(path);
        ASSERT_TRUE(file.isOpen());
        file.fail(ENOSPC);
        EXPECT_FALSE(file.commit());
    }
    EXPECT_THAT(namesIn(disk.path()), ElementsAre("filler", "take"));

    ASSERT_EQ(mount(nullptr, disk.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_EQ(replaceFileContents(path, "new"), "Read-only file system");
    EXPECT_EQ(replaceFileContents(disk.path() + "/missing/take", "new"), "No such file or directory");
    EXPECT_EQ(readFile(path), "old take");
}

TEST(ReplacingFile, ReplacesWhatALinkNamesKeepsModesAndWritesPipesInPlace)
{
    const std::string folder = scratchPath("replace");
    writeFile(folder + "/real", "old");
    chmod((folder + "/real").c_str(), 0640);
    ASSERT_EQ(symlink("real", (folder + "/link").c_str()), 0);
    EXPECT_EQ(replaceFileContents(folder + "/link", "new"), "");
    EXPECT_EQ(readFile(folder + "/real"), "new");
    EXPECT_EQ(modeOf(folder + "/real"), 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link"));
    EXPECT_EQ(replaceFileContents(folder + "/fresh", "made"), "");
    EXPECT_EQ(readFile(folder + "/fresh"), "made");

    // Inside a folder that the caller opened, a link of the name is replaced, not followed.
    writeFile(folder + "/outside", "kept");
    ASSERT_EQ(symlink("outside", (folder + "/planted").c_str()), 0);
    {
        const FileDescriptor opened(open(folder.c_str(), O_PATH | O_DIRECTORY));
        ReplacingFile file(opened.get(), "planted");
        ASSERT_TRUE(file.write("mine") && file.commit()) << file.error();
    }
    EXPECT_EQ(readFile(folder + "/outside"), "kept");
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "/planted"));
    EXPECT_EQ(readFile(folder + "/planted"), "mine");

    // Renaming over a pipe would replace it by a plain file that nobody reads.
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(replaceFileContents(folder + "/pipe", "x"), "No such device or address");
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/pipe"));
    EXPECT_THAT(namesIn(folder),
                UnorderedElementsAreArray({"fresh", "link", "outside", "pipe", "planted", "real"}));
}

// A user who may write a file in a folder that they may not write still saves it, in place, as no new file
// can be made beside it; a link of the name in an opened folder is still not followed.
TEST(ReplacingFile, WritesInPlaceAFileThatMayBeWrittenInAFolderThatMayNot)
{
    ASSERT_EQ(geteuid(), 0u) << "a second user is needed, and only root can become one";
    const std::string folder = scratchPath("locked");
    writeFile(folder + "/shared", "old");
    writeFile(folder + "/theirs", "old");
    writeFile(folder + "/elsewhere", "kept");
    ASSERT_EQ(symlink("elsewhere", (folder + "/link").c_str()), 0);
    chmod((folder + "/shared").c_str(), 0666);
    chmod((folder + "/elsewhere").c_str(), 0666);
    chmod(folder.c_str(), 0755);

    const pid_t child = fork();
    if (child == 0) {
        // The folders above the scratch folder are closed to others; the other user starts inside it.
        if (chdir(folder.c_str()) != 0 || setresgid(65534, 65534, 65534) != 0
            || setresuid(65534, 65534, 65534) != 0)
            _exit(10);
        const FileDescriptor opened(open(".", O_PATH | O_DIRECTORY));
        ReplacingFile link(opened.get(), "link");
        const bool linkRefused = !link.isOpen() && link.error() == "Permission denied";
        const bool shared = replaceFileContents("shared", "new").empty();
        const bool theirs = replaceFileContents("theirs", "new") == "Permission denied";
        _exit(shared ? (theirs ? (linkRefused ? 0 : 3) : 2) : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not saved; 2: another's file written; 3: a link followed";
    EXPECT_EQ(readFile(folder + "/shared"), "new");
    EXPECT_EQ(readFile(folder + "/theirs"), "old");
    EXPECT_EQ(readFile(folder + "/elsewhere"), "kept");
    EXPECT_THAT(namesIn(folder), ElementsAre("elsewhere", "link", "shared", "theirs"));
}

} // namespace

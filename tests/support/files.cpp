/*
 * Finds paths in the source tree, the program folder and a scratch folder, reads and writes whole
 * files, and mounts small file systems that a test can fill up. Failures throw with the path in
 * the message, except while cleaning up.
 */
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace test {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
    std::string path = fs::temp_directory_path() / "quzari-XXXXXX";

    ScratchFolder()
    {
        // `mkdtemp` writes the name it chose over the X's, in `path` itself.
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make " + path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // The overload with an error code, as an exception leaving a destructor would end the
        // program.
        fs::remove_all(path, ignored);
    }
};

std::string below(const fs::path& folder, std::string_view relative)
{
    // Appending an empty path would add a trailing slash.
    return relative.empty() ? folder : folder / relative;
}

} // namespace

std::string sourcePath(std::string_view relative)
{
    return below(QZ_SOURCE_DIR, relative);
}

std::string binPath(std::string_view relative)
{
    return below(QZ_BIN_DIR, relative);
}

std::string scratchPath(std::string_view relative)
{
    // Made by the first call and removed at a normal exit; a killed process leaves it behind.
    static const ScratchFolder folder;
    return below(folder.path, relative);
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const std::string& path, std::string_view bytes)
{
    // Made absolute first, because a bare file name has an empty parent path.
    fs::create_directories(fs::absolute(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    // Without the flush, a full disk might only show when the destructor closes the file, which
    // reports nothing.
    if (!file.write(bytes.data(), std::ssize(bytes)).flush())
        throw std::runtime_error("cannot write " + path);
}

SmallFolder::SmallFolder(std::string path, size_t bytes) : mPath(std::move(path))
{
    fs::create_directories(mPath);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", mPath.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        throw std::runtime_error("cannot mount a tmpfs on " + mPath);
}

SmallFolder::~SmallFolder()
{
    // Detaching works even while files in it are still open.
    umount2(mPath.c_str(), MNT_DETACH);
}

void SmallFolder::fill(const std::string& name) const
{
    std::FILE* file = std::fopen((mPath + "/" + name).c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot fill " + mPath);
    static const char zeros[4096] = {};
    // A short write is the expected end: the room is used up.
    while (std::fwrite(zeros, 1, sizeof zeros, file) == sizeof zeros) {
    }
    std::fclose(file);
}

} // namespace test

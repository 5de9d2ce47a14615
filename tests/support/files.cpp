#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
    std::string path = fs::temp_directory_path() / "quzari-XXXXXX";

    ScratchFolder()
    {
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make " + path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::string below(const fs::path& folder, std::string_view relative)
{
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
    fs::create_directories(fs::absolute(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    if (!file.write(bytes.data(), std::ssize(bytes)).flush())
        throw std::runtime_error("cannot write " + path);
}

} // namespace test

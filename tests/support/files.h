// Where tests find the tree and the programs, and where they may write.
#pragma once

#include <string>
#include <string_view>

namespace test {

// A path below the root of the source tree.
std::string sourcePath(std::string_view relative);

// A path below the folder of the built programs.
std::string binPath(std::string_view relative);

// A path in a folder that belongs to this process and is removed when it exits.
std::string scratchPath(std::string_view relative = {});

// Both throw on failure. Writing makes the folders that are missing.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

// A file system of its own at `path`, made if missing, that holds about `bytes`; unmounted when it goes.
// Tests run as root in a mount namespace of their own, so this needs no privilege outside it.
class SmallFolder {
public:
    SmallFolder(std::string path, size_t bytes);
    SmallFolder(const SmallFolder&) = delete;
    ~SmallFolder();
    const std::string& path() const { return mPath; }
    // Writes a file of zeros as large as the rest of the room allows.
    void fill(const std::string& name) const;

private:
    std::string mPath;
};

// How often the part stands in the text, without overlapping.
inline size_t occurrences(std::string_view text, std::string_view part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace test

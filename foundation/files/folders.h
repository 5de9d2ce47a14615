// Listing and walking folders. Entries come in `strcmp` order, because the order decides which of two
// definitions wins, and a walk enters no folder twice, whatever links lead to it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The IDE name of a program that no editor hosts.
inline constexpr const char* kNoIdeName = "none";

bool qz_IsNonHostPlatformDir(std::string_view name);

// Whether scans for code leave an entry out. It applies to files too.
bool qz_SkipDirectory(std::string_view name, std::string_view ideName);

struct QZ_DirHandle {
    std::vector<std::string> entries;
    size_t next = 0;
};

// Null when the folder cannot be opened.
std::unique_ptr<QZ_DirHandle> qz_OpenDir(const std::string& path);

// Reads one entry; false at the end. `skipEntry` comes in as "apply the skip rule" and goes out as "ignore
// this entry", which "." and ".." and a path that is too long always are.
bool qz_ReadDir(QZ_DirHandle& handle, const std::string& dirPath, std::string& outPath, bool& skipEntry,
                std::string_view ideName = kNoIdeName);

// The paths that match a shell pattern, sorted, with "~" expanded and a slash behind each folder.
std::vector<std::string> qz_Glob(const std::string& pattern);

// Remembers folders by device and inode.
class VisitedFolders {
public:
    // False for a folder that was given before, under any name.
    bool firstVisit(const std::string& path);

private:
    std::set<std::pair<unsigned long, unsigned long>> seen;
};

// Finds the regular files below folders, depth first. It remembers the folders of all its walks.
class FolderWalker {
public:
    using Visitor = std::function<void(const std::string& path)>;

    // Skips no names.
    FolderWalker() = default;
    // Leaves out what `qz_SkipDirectory` does.
    explicit FolderWalker(std::string_view ide) : appliesSkipRule(true), ideName(ide) {}

    // Also leaves out the names that begin with a dot.
    void skipHiddenNames() { skipsHidden = true; }

    // `onUnreadable` hears of every folder that cannot be opened. False when that is `folder` itself.
    bool walk(const std::string& folder, const Visitor& onFile, const Visitor& onUnreadable = {});

private:
    bool appliesSkipRule = false;
    bool skipsHidden = false;
    std::string ideName;
    VisitedFolders visited;
};

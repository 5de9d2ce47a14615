#include "foundation/files/folders.h"

#include "foundation/files/paths.h"

#include <algorithm>
#include <dirent.h>
#include <glob.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool equalsInAnyCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

bool qz_IsNonHostPlatformDir(std::string_view name)
{
    return name == "linux" || name == "windows" || name == "iphone";
}

bool qz_SkipDirectory(std::string_view name, std::string_view ideName)
{
    constexpr std::string_view kIdePrefix = "qzide_";
    if (name.starts_with(kIdePrefix))
        return name.substr(kIdePrefix.size()) != ideName;
    return equalsInAnyCase(name, "help") || equalsInAnyCase(name, "ignore") || name == ".svn"
           || name == ".git" || name == "_darcs" || qz_IsNonHostPlatformDir(name);
}

std::unique_ptr<QZ_DirHandle> qz_OpenDir(const std::string& path)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
    if (!dir)
        return nullptr;
    auto handle = std::make_unique<QZ_DirHandle>();
    while (const dirent* entry = readdir(dir.get()))
        handle->entries.emplace_back(entry->d_name);
    std::ranges::sort(handle->entries);
    return handle;
}

bool qz_ReadDir(QZ_DirHandle& handle, const std::string& dirPath, std::string& outPath, bool& skipEntry,
                std::string_view ideName)
{
    if (handle.next == handle.entries.size())
        return false;
    const std::string& name = handle.entries[handle.next++];
    std::string path = dirPath;
    skipEntry = name == "." || name == ".." || (skipEntry && qz_SkipDirectory(name, ideName))
                || !qz_AppendToPath(path, name);
    if (!skipEntry)
        outPath = std::move(path);
    return true;
}

std::vector<std::string> qz_Glob(const std::string& pattern)
{
    glob_t result{};
    const std::unique_ptr<glob_t, void (*)(glob_t*)> owner(&result, globfree);
    if (glob(pattern.c_str(), GLOB_MARK | GLOB_TILDE | GLOB_NOSORT, nullptr, &result) != 0)
        return {};
    std::vector<std::string> paths(result.gl_pathv, result.gl_pathv + result.gl_pathc);
    std::ranges::sort(paths); // glob's own order follows the locale
    return paths;
}

bool VisitedFolders::firstVisit(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) != 0 || seen.emplace(status.st_dev, status.st_ino).second;
}

bool FolderWalker::walk(const std::string& folder, const Visitor& onFile, const Visitor& onUnreadable)
{
    const auto handle = qz_OpenDir(folder);
    if (!handle) {
        if (onUnreadable)
            onUnreadable(folder);
        return false;
    }
    if (!visited.firstVisit(folder))
        return true;

    std::string path;
    for (bool skip = appliesSkipRule; qz_ReadDir(*handle, folder, path, skip, ideName);
         skip = appliesSkipRule) {
        struct stat status;
        if (skip || (skipsHidden && path[path.rfind('/') + 1] == '.') || stat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            walk(path, onFile, onUnreadable);
        else if (S_ISREG(status.st_mode))
            onFile(path);
    }
    return true;
}

/*
 * Opens, walks and globs paths relative to one folder, which is held by a descriptor from
 * construction on. Every lookup below it goes through `open`, so the other operations share one
 * rule about where a path may lead. `open` asks the kernel to resolve the path beneath the folder
 * and, once the kernel lacks that call, goes component by component for the rest of the process.
 * The two ways differ on links: the first follows those that stay beneath, the second follows
 * none.
 */
#include "foundation/files/confined_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/openat2.h>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace {

// Cleared once the kernel says that it has no openat2.
std::atomic<bool> gKernelResolvesBeneath = true;

// The views point into `path`, whose characters have to outlive them. "/a//./b/" gives "a" and
// "b"; ".." is kept for the caller to judge.
std::vector<std::string_view> componentsOf(std::string_view path)
{
    std::vector<std::string_view> components;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view component = path.substr(0, slash);
        if (!component.empty() && component != ".")
            components.push_back(component);
        path.remove_prefix(slash == path.npos ? path.size() : slash + 1);
    }
    return components;
}

// Leaves out a "." folder, so that entries at the top are reported as "a" and not "./a".
std::string joined(std::string_view folder, std::string_view name)
{
    if (folder.empty() || folder == ".")
        return std::string(name);
    std::string path(folder);
    if (!path.ends_with('/'))
        path += '/';
    return path.append(name);
}

// The names in an open folder but "." and "..", in `strcmp` order.
std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    // Opening "." anew gives the listing its own read position and a descriptor that closedir can
    // close, while the caller's stays open and unmoved.
    const int copy = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!listing) {
        // fdopendir owns the descriptor only if it succeeds, so after a failure it is closed here.
        if (copy >= 0)
            close(copy);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(listing);
    std::ranges::sort(names);
    return names;
}

// The backslash counts too: `a\*` has to go through fnmatch, which takes it as the plain name
// "a*".
bool isPattern(std::string_view component)
{
    return component.find_first_of("*?[\\") != component.npos;
}

} // namespace

// A failure is not reported here; each later `open` then fails with EBADF.
ConfinedFolder::ConfinedFolder(const std::string& path)
    : mPath(path), mFolder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

FileDescriptor ConfinedFolder::open(std::string_view relative, int flags) const
{
    if (!mFolder) {
        errno = EBADF;
        return {};
    }
    if (gKernelResolvesBeneath.load(std::memory_order_relaxed)) {
        FileDescriptor file = openBeneath(relative, flags);
        // Only ENOSYS leads to the slower way. Any other error, such as ENOENT or EXDEV, is the
        // kernel's answer about this path and is returned with errno intact.
        if (file || errno != ENOSYS)
            return file;
        gKernelResolvesBeneath = false;
    }
    return openEachComponent(relative, flags);
}

FileDescriptor ConfinedFolder::openBeneath(std::string_view relative, int flags) const
{
    // RESOLVE_BENEATH refuses absolute paths, so "/a/b" is taken as "a/b", and an empty path as
    // the folder itself.
    while (relative.starts_with('/'))
        relative.remove_prefix(1);
    const std::string path = relative.empty() ? "." : std::string(relative);
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return FileDescriptor(int(syscall(SYS_openat2, mFolder.get(), path.c_str(), &how, sizeof how)));
}

// No link is followed, and ".." is refused, as nothing here can tell where they would lead.
FileDescriptor ConfinedFolder::openEachComponent(std::string_view relative, int flags) const
{
    const std::vector<std::string_view> components = componentsOf(relative);
    if (std::ranges::find(components, "..") != components.end()) {
        // The error that the kernel gives for a path that leads out. Here even "a/../b" gets it.
        errno = EXDEV;
        return {};
    }
    if (components.empty())
        return FileDescriptor(openat(mFolder.get(), ".", flags | O_CLOEXEC));
    FileDescriptor folder(openat(mFolder.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (size_t i = 0; folder && i + 1 < components.size(); ++i) {
        const std::string name(components[i]);
        // O_DIRECTORY matters beside O_NOFOLLOW: with O_PATH alone, a link would be opened as
        // itself instead of failing. The next folder is opened before reset closes the one it is
        // looked up in.
        folder.reset(openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!folder)
        return {};
    const std::string last(components.back());
    // With O_PATH this yields a handle to a final link itself, which `walk` then passes over as
    // neither folder nor regular file.
    return FileDescriptor(openat(folder.get(), last.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
}

// Splits at the last slash: "a/b" opens "a" and sets `name` to "b", while "b" opens the folder
// itself. A path that ends in a slash, "." or ".." names no entry and fails with EISDIR.
FileDescriptor ConfinedFolder::openParent(std::string_view relative, std::string& name) const
{
    const size_t slash = relative.rfind('/');
    name = relative.substr(slash == relative.npos ? 0 : slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return {};
    }
    return open(slash == relative.npos ? "." : relative.substr(0, slash), O_PATH | O_DIRECTORY);
}

// Goes depth first, in name order. The result tells only whether the starting folder could be
// read; trouble further down is reported through `onUnreadable`, if given, and the walk goes on.
bool ConfinedFolder::walk(std::string_view relative, const FileVisitor& onFile,
                          const FolderVisitor& onUnreadable) const
{
    std::set<std::pair<dev_t, ino_t>> visited;
    const std::function<bool(const std::string&)> walkFolder = [&](const std::string& folderPath) {
        const FileDescriptor folder = open(folderPath, O_RDONLY | O_DIRECTORY);
        struct stat status {};
        if (!folder || fstat(folder.get(), &status) != 0) {
            if (onUnreadable)
                onUnreadable(folderPath);
            return false;
        }
        // Links can lead back to a folder above or reach one twice. Device and inode identify it
        // whatever its path, so it is walked once and a cycle ends.
        if (!visited.emplace(status.st_dev, status.st_ino).second)
            return true;
        for (const std::string& name : namesIn(folder.get())) {
            const std::string path = joined(folderPath, name);
            // A link is judged by what it leads to, which must lie beneath the folder too.
            const FileDescriptor entry = open(path, O_PATH);
            struct stat kind {};
            if (!entry || fstat(entry.get(), &kind) != 0)
                continue;
            if (S_ISDIR(kind.st_mode)) {
                walkFolder(path);
            } else if (S_ISREG(kind.st_mode)) {
                // The path is opened a second time and may by now name something else. O_NONBLOCK
                // keeps a FIFO from stalling the open, and the new fstat checks the very
                // descriptor that is handed over.
                FileDescriptor file = open(path, O_RDONLY | O_NONBLOCK);
                if (file && fstat(file.get(), &kind) == 0 && S_ISREG(kind.st_mode))
                    onFile(path, std::move(file));
            }
        }
        return true;
    };
    return walkFolder(relative.empty() ? "." : std::string(relative));
}

std::vector<std::string> ConfinedFolder::glob(std::string_view relativePattern) const
{
    const std::vector<std::string_view> components = componentsOf(relativePattern);
    std::vector<std::string> matches;
    const auto isFolder = [this](const std::string& path) {
        const FileDescriptor entry = open(path, O_PATH);
        struct stat status {};
        return entry && fstat(entry.get(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    const std::function<void(const std::string&, size_t)> expand = [&](const std::string& folder,
                                                                       size_t index) {
        if (index == components.size()) {
            matches.push_back(isFolder(folder) ? folder + "/" : folder);
            return;
        }
        const std::string component(components[index]);
        const bool last = index + 1 == components.size();
        std::vector<std::string> names;
        if (isPattern(component)) {
            const FileDescriptor listed = open(folder, O_RDONLY | O_DIRECTORY);
            std::vector<std::string> candidates = listed ? namesIn(listed.get()) : std::vector<std::string>{};
            for (std::string& name : candidates) {
                // FNM_PERIOD makes a leading dot match only a literal one, so "*" skips ".hidden".
                if (fnmatch(component.c_str(), name.c_str(), FNM_PERIOD) == 0)
                    names.push_back(std::move(name));
            }
        } else {
            // A plain name needs no listing, so its folder does not have to be readable; the check
            // below finds out whether it exists.
            names.push_back(component);
        }
        for (const std::string& name : names) {
            const std::string path = joined(folder, name);
            if (last ? bool(open(path, O_PATH)) : isFolder(path))
                expand(path, index + 1);
        }
    };
    if (!components.empty())
        expand(".", 0);
    // Sorted names do not make sorted paths: "a" comes before "a-b", yet "a-b/x" comes before
    // "a/x", as "-" sorts below "/".
    std::ranges::sort(matches);
    return matches;
}

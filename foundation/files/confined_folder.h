// A folder that everything is opened beneath by what it is, never by a name checked before: the folder is
// opened once, and each path is resolved from it by the kernel, so that no link, ".." or component swapped
// for a link after any check leads outside it. Where the kernel cannot resolve beneath a folder, each
// component is opened in turn and no link is followed at all. Paths given and answered are relative to the
// folder. Any thread may use one.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ConfinedFolder {
public:
    // Check `isOpen`.
    explicit ConfinedFolder(const std::string& path);

    bool isOpen() const { return bool(mFolder); }
    const std::string& path() const { return mPath; }

    // Opens a path below the folder with the flags of `open`. Empty on failure, with errno set; a path that
    // would lead out fails with EXDEV or ELOOP.
    FileDescriptor open(std::string_view relative, int flags) const;

    // Opens the folder that holds the path's last component, and gives that component in `name`.
    FileDescriptor openParent(std::string_view relative, std::string& name) const;

    using FileVisitor = std::function<void(const std::string& relative, FileDescriptor file)>;
    using FolderVisitor = std::function<void(const std::string& relative)>;

    // Hands every regular file below the folder `relative`, opened for reading, to `onFile`, depth first
    // and in `strcmp` order. Enters no folder twice. False when `relative` itself cannot be opened.
    bool walk(std::string_view relative, const FileVisitor& onFile, const FolderVisitor& onUnreadable) const;

    // The paths below the folder that match a shell pattern, sorted, with a slash behind each folder.
    std::vector<std::string> glob(std::string_view relativePattern) const;

private:
    FileDescriptor openBeneath(std::string_view relative, int flags) const;
    FileDescriptor openEachComponent(std::string_view relative, int flags) const;

    std::string mPath;
    FileDescriptor mFolder;
};

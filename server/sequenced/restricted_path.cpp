/*
 * Turns the paths in clients' messages into paths below the restricted folder, and opens sound
 * files there. `ReadPathArgument` stores the whole rewritten path in the command; later
 * `ShownPath` cuts the folder off again, and the rest is opened relative to the `ConfinedFolder`.
 * In a world without such a folder, paths go unchanged to the ordinary opening functions.
 */
#include "server/sequenced/restricted_path.h"

#include "foundation/files/confined_folder.h"
#include "foundation/files/paths.h"
#include "server/core/world.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {

// The character after the folder must be a slash or the end: "/srv/a/x" and "/srv/a" are inside
// "/srv/a", but "/srv/ab" is not.
bool IsInside(std::string_view path, std::string_view folder)
{
    return path.starts_with(folder)
           && (folder.ends_with('/') || path.size() == folder.size() || path[folder.size()] == '/');
}

// Calls `emit` with each piece of the restricted path in turn.
template <class Emit>
void Rewrite(std::string_view path, std::string_view folder, Emit emit)
{
    emit(folder);
    // With the folder "/srv/a", both "x.wav" and "/srv/a/x.wav" give "/srv/a/x.wav", while
    // "/etc/x" gives "/srv/a/etc/x".
    if (IsInside(path, folder))
        path.remove_prefix(folder.size());
    else if (!path.starts_with('/') && !folder.ends_with('/'))
        emit("/");

    // A piece keeps its slash. A ".." is dropped, not resolved, so "a/../b" becomes "a/b" and not
    // "b"; a name such as "..x" stays.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view piece = slash == path.npos ? path : path.substr(0, slash + 1);
        if (piece != ".." && piece != "../")
            emit(piece);
        path.remove_prefix(piece.size());
    }
}

// Why a path beneath the restricted folder could not be opened. A link or ".." that would lead out, or that
// cannot be followed safely, is named as such, not by the kernel's words for it.
std::string ReasonOf(int errorNumber)
{
    if (errorNumber == EXDEV || errorNumber == ELOOP)
        return "It leads through a link or '..' that the restricted folder does not allow.";
    return std::strerror(errorNumber);
}

} // namespace

std::optional<PooledBytes> allocAndRestrictPath(World* world, const char* path, const char* restrictedPath)
{
    // The first pass measures and the second copies, so `text` is not written to until the result
    // is known to fit.
    size_t length = 0;
    Rewrite(path, restrictedPath, [&](std::string_view piece) { length += piece.size(); });
    if (length >= kMaxPathSize)
        return std::nullopt;

    char text[kMaxPathSize];
    char* end = text;
    Rewrite(path, restrictedPath, [&](std::string_view piece) { end += piece.copy(end, piece.size()); });
    return PooledBytes(world, Bytes(text, end));
}

int ReadPathArgument(World* world, qz_msg_iter& msg, PooledBytes& path)
{
    const char* name = msg.gets();
    if (!name)
        return errWrongArgType;
    auto copy = world->mRestrictedPath ? allocAndRestrictPath(world, name, world->mRestrictedPath)
                                       : PooledBytes(world, name);
    // Empty when the rewritten path is too long, which is answered as a denied access.
    if (!copy)
        return errAccessDenied;
    path = std::move(*copy);
    return errNone;
}

std::string_view ShownPath(const World* world, std::string_view path)
{
    if (!world->mRestrictedPath)
        return path;
    // The prefix is cut by length without being compared, which relies on the path having come
    // from `ReadPathArgument`. "/srv/a/x.wav" becomes "x.wav", and the folder itself becomes ".".
    path.remove_prefix(std::min(path.size(), std::strlen(world->mRestrictedPath)));
    while (path.starts_with('/'))
        path.remove_prefix(1);
    return path.empty() ? "." : path;
}

const ConfinedFolder* RestrictedFolder(const World* world)
{
    return world->mHiddenWorld->mRestrictedFolder.get();
}

OwnedSoundFile OpenSoundFileToRead(const World* world, const std::string& path, SF_INFO& info,
                                   std::string& error)
{
    const ConfinedFolder* folder = RestrictedFolder(world);
    if (!folder)
        return openSoundFile(path.c_str(), SFM_READ, info, &error);
    // A pipe with nobody at its other end fails at once instead of blocking.
    FileDescriptor file = folder->open(ShownPath(world, path), O_RDONLY | O_NONBLOCK);
    // The non-blocking flag was wanted for the opening alone; clearing it lets later reads wait
    // for data as usual.
    if (!file || fcntl(file.get(), F_SETFL, 0) != 0) {
        error = ReasonOf(errno);
        return nullptr;
    }
    return readSoundFile(file.release(), info, &error);
}

OwnedSoundFile OpenSoundFileToWrite(const World* world, const std::string& path, SF_INFO& info,
                                    std::string& error)
{
    const ConfinedFolder* folder = RestrictedFolder(world);
    if (!folder)
        return openSoundFile(path.c_str(), SFM_WRITE, info, &error);
    std::string name;
    const FileDescriptor parent = folder->openParent(ShownPath(world, path), name);
    struct stat status {};
    // A last component that does not exist makes `fstatat` fail, and so goes on to the branch that
    // creates the file. When the parent could not be opened, `fstatat` is not called and `errno`
    // still holds the reason.
    if (parent && fstatat(parent.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(status.st_mode))
        errno = ELOOP;
    else if (parent)
        return openSoundFileIn(parent.get(), name.c_str(), SFM_WRITE, info, &error);
    error = ReasonOf(errno);
    return nullptr;
}

} // namespace server

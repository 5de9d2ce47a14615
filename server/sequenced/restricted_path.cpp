#include "server/sequenced/restricted_path.h"

#include "foundation/files/paths.h"

#include <unistd.h>

namespace server {
namespace {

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
    if (IsInside(path, folder))
        path.remove_prefix(folder.size());
    else if (!path.starts_with('/') && !folder.ends_with('/'))
        emit("/");

    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view piece = slash == path.npos ? path : path.substr(0, slash + 1);
        if (piece != ".." && piece != "../")
            emit(piece);
        path.remove_prefix(piece.size());
    }
}

} // namespace

std::optional<PooledBytes> allocAndRestrictPath(World* world, const char* path, const char* restrictedPath)
{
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
    if (!copy)
        return errAccessDenied;
    path = std::move(*copy);
    return errNone;
}

bool MayOpen(const World* world, const std::string& path)
{
    if (!world->mRestrictedPath)
        return true;
    const auto folder = realPath(world->mRestrictedPath);
    const auto file = realPath(path);
    return folder && file && IsInside(*file, *folder);
}

bool MayCreate(const World* world, const std::string& path)
{
    const bool exists = qz_IsSymlink(path) || access(path.c_str(), F_OK) == 0;
    return MayOpen(world, path.substr(0, path.rfind('/') + 1)) && (!exists || MayOpen(world, path));
}

std::string PathAsPattern(const World* world, std::string_view path)
{
    const size_t literalLength = world->mRestrictedPath ? std::strlen(world->mRestrictedPath) : 0;
    std::string pattern;
    for (const char c : path.substr(0, literalLength)) {
        if (std::strchr("*?[\\~", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern.append(path.substr(literalLength));
}

} // namespace server

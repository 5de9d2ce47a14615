// Keeps the file commands inside the world's restricted folder, if it has one. A path is first rewritten
// to lie below that folder. Links and wildcards can still lead out, so each file is also resolved and
// tested just before it is opened.
#pragma once

#include "server/sequenced/sequenced_command.h"

namespace server {

// For the engine thread: puts the folder in front of a path that does not begin with it, and drops every
// "..". Nothing when the result is too long.
std::optional<PooledBytes> allocAndRestrictPath(World* world, const char* path, const char* restrictedPath);

// For `Init`: takes the next argument as a path. Answers an `ErrorCode`.
int ReadPathArgument(World* world, qz_msg_iter& msg, PooledBytes& path);

// The rest is for the driver thread, and for paths that `ReadPathArgument` gave.

bool MayOpen(const World* world, const std::string& path);
// A file that does not exist yet is judged by its folder.
bool MayCreate(const World* world, const std::string& path);

// The path as a pattern in which the restricted folder's name stands for itself.
std::string PathAsPattern(const World* world, std::string_view path);

} // namespace server

// Keeps the file commands inside the world's restricted folder, if it has one. A path is first rewritten
// to lie below that folder, and is then opened beneath the folder that the world opened at its start, by
// what each component is, so that neither a link nor one swapped in after any check leads outside it.
#pragma once

#include "platform/sound_files/sound_file.h"
#include "server/sequenced/sequenced_command.h"

class ConfinedFolder;

namespace server {

// For the engine thread: puts the folder in front of a path that does not begin with it, and drops every
// "..". Nothing when the result is too long.
std::optional<PooledBytes> allocAndRestrictPath(World* world, const char* path, const char* restrictedPath);

// For `Init`: takes the next argument as a path. Answers an `ErrorCode`.
int ReadPathArgument(World* world, qz_msg_iter& msg, PooledBytes& path);

// The rest is for the driver thread, and for paths that `ReadPathArgument` gave.

// The path below the restricted folder, which replies and printed lines name instead of the whole path;
// without a folder, the path as it is.
std::string_view ShownPath(const World* world, std::string_view path);

// The folder that the definition loaders must keep to, with paths relative to it; null for none.
const ConfinedFolder* RestrictedFolder(const World* world);

// On failure these answer null, and `error` says why.
OwnedSoundFile OpenSoundFileToRead(const World* world, const std::string& path, SF_INFO& info,
                                   std::string& error);
// The file replaces what the path names when it is closed. Inside the restricted folder no link is
// written through.
OwnedSoundFile OpenSoundFileToWrite(const World* world, const std::string& path, SF_INFO& info,
                                    std::string& error);

} // namespace server

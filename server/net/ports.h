// Opens a world to the network. A port listens on one local address, or on every one, each with a thread
// of its own, and lasts until the world is cleaned up. Only the thread that booted the world may open them.
//
// Whoever reaches a port may use every command, those that read and write files too, so a port on the
// loopback address is the one that only this machine's users reach.
#pragma once

#include <cstdint>

namespace server {

struct World;

// `address` is in host byte order: INADDR_LOOPBACK for this machine alone, INADDR_ANY for every network.
// False, after printing why, when the port cannot be opened.
bool World_OpenUDP(World* world, int port, uint32_t address);
bool World_OpenTCP(World* world, int port, int maxConnections, int backlog, uint32_t address);

} // namespace server

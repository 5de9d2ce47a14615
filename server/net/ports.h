// Opens a world to the network. Ports listen on every local address, each with a thread of its own, and
// last until the world is cleaned up. Only the thread that booted the world may open them.
#pragma once

namespace server {

struct World;

// False, after printing why, when the port cannot be opened.
bool World_OpenUDP(World* world, int port);
bool World_OpenTCP(World* world, int port, int maxConnections, int backlog);

} // namespace server

/*
 * Builds a UDP or TCP port, gives it to the world and starts its threads. Exceptions turn into a
 * false answer, and a std::exception has its text printed first.
 */
#include "server/net/ports.h"

#include "server/net/tcp_port.h"
#include "server/net/udp_port.h"

namespace server {
namespace {

template <class Port, class... Arguments>
bool OpenPort(const char* operation, World* world, Arguments... arguments)
try {
    auto port = std::make_unique<Port>(world, arguments...);
    QZ_ComPort& opened = *port;
    // The world owns the port before it starts: should Start throw with a thread already running,
    // destroying the port here would end the process.
    world->mHiddenWorld->mPorts.push_back(std::move(port));
    opened.Start();
    return true;
} catch (const std::exception& error) {
    qzprintf("Exception in %s: %s\n", operation, error.what());
    return false;
} catch (...) {
    return false;
}

} // namespace

bool World_OpenUDP(World* world, int port, uint32_t address)
{
    return OpenPort<QZ_UdpInPort>("World_OpenUDP", world, port, address);
}

bool World_OpenTCP(World* world, int port, int maxConnections, int backlog, uint32_t address)
{
    return OpenPort<QZ_TcpInPort>("World_OpenTCP", world, port, maxConnections, backlog, address);
}

} // namespace server

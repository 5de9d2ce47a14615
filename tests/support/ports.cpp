/*
 * Tests a loopback UDP port by trying to bind a socket to it.
 */
#include "tests/support/ports.h"

#include "foundation/files/file_descriptor.h"

#include <arpa/inet.h>
#include <cstdint>
#include <sys/socket.h>

namespace test {

bool isUdpPortFree(int port)
{
    const FileDescriptor probe(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(uint16_t(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Fails too if another socket holds the port on all interfaces.
    return bind(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace test

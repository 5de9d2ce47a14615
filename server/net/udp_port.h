// Takes one packet from each datagram, from anybody, and answers through the same socket.
#pragma once

#include "server/net/com_port.h"

namespace server {

class QZ_UdpInPort final : public QZ_ComPort {
public:
    // Throws when the socket cannot be made or bound.
    QZ_UdpInPort(World* world, int port, uint32_t address);

private:
    void Run() override;

    char mReceiveBuffer[65536];
};

} // namespace server

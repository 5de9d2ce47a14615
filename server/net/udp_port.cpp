/*
 * Makes and binds the socket before the base class is built on it, then passes datagrams to
 * Deliver with a ReplyAddress whose function, udp_reply_func, sends the answer.
 */
#include "server/net/udp_port.h"

#include <cerrno>
#include <stdexcept>

namespace server {
namespace {

FileDescriptor BindUdpSocket(int port, uint32_t address)
{
    FileDescriptor socket = makeUdpSocket();
    if (!socket)
        throw std::runtime_error("failed to create udp socket\n");
    if (!bindToPort(socket.get(), port, address))
        throw std::runtime_error("unable to bind udp socket\n");
    return socket;
}

void udp_reply_func(ReplyAddress* address, const char* data, int size)
{
    const std::span packet(data, size);
    if (sendallto(address->mSocket, packet, address->mSockAddr) == packet.size())
        return;
    // Kept in a local, since strerror or the printing may change errno.
    const int error = errno;
    qzprintf("sendallto errno %d %s\n", error, std::strerror(error));
    DumpReplyAddress(*address, qzprintf);
}

} // namespace

QZ_UdpInPort::QZ_UdpInPort(World* world, int port, uint32_t address)
    : QZ_ComPort(world, QZRendezvousProtocol::udp, BindUdpSocket(port, address))
{
}

void QZ_UdpInPort::Run()
{
    ReplyAddress sender{
        .mSockAddrLen = sizeof(sockaddr_in), .mSocket = mSocket.get(), .mReplyFunc = udp_reply_func};
    // One sender record serves the whole loop: each receive is given mSockAddr anew, while the
    // socket and reply function stay. A size of 0 ends the loop.
    while (const size_t size = receiveDatagram(mSocket.get(), mReceiveBuffer, sender.mSockAddr, mStop))
        Deliver({mReceiveBuffer, mReceiveBuffer + size}, sender);
}

} // namespace server

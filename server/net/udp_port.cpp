#include "server/net/udp_port.h"

#include <cerrno>
#include <stdexcept>

namespace server {
namespace {

FileDescriptor BindUdpSocket(int port)
{
    FileDescriptor socket = makeUdpSocket();
    if (!socket)
        throw std::runtime_error("failed to create udp socket\n");
    if (!bindToPort(socket.get(), port))
        throw std::runtime_error("unable to bind udp socket\n");
    return socket;
}

void DumpReplyAddress(const ReplyAddress* address)
{
    qzprintf("mSockAddrLen %d\n", address->mSockAddrLen);
    qzprintf("mSocket %d\n", address->mSocket);
    qzprintf("mSockAddr.sin_len %d\n", static_cast<int>(sizeof address->mSockAddr));
    qzprintf("mSockAddr.sin_family %d\n", address->mSockAddr.sin_family);
    qzprintf("mSockAddr.sin_port %d\n", address->mSockAddr.sin_port);
    qzprintf("mSockAddr.sin_addr.s_addr %d\n", static_cast<int>(address->mSockAddr.sin_addr.s_addr));
    qzprintf("mReplyFunc %08lX\n", reinterpret_cast<uintptr_t>(address->mReplyFunc));
}

void udp_reply_func(ReplyAddress* address, const char* data, int size)
{
    const std::span packet(data, size);
    if (sendallto(address->mSocket, packet, address->mSockAddr) == packet.size())
        return;
    const int error = errno;
    qzprintf("sendallto errno %d %s\n", error, std::strerror(error));
    DumpReplyAddress(address);
}

} // namespace

QZ_UdpInPort::QZ_UdpInPort(World* world, int port)
    : QZ_ComPort(world, QZRendezvousProtocol::udp, BindUdpSocket(port))
{
}

void QZ_UdpInPort::Run()
{
    ReplyAddress sender{
        .mSockAddrLen = sizeof(sockaddr_in), .mSocket = mSocket.get(), .mReplyFunc = udp_reply_func};
    while (const size_t size = receiveDatagram(mSocket.get(), mReceiveBuffer, sender.mSockAddr, mStop))
        Deliver({mReceiveBuffer, mReceiveBuffer + size}, sender);
}

} // namespace server

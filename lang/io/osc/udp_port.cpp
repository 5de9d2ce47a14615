#include "lang/io/osc/udp_port.h"

#include "lang/io/osc/receiving.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/post.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int portsToTry = 10;
constexpr size_t maxDatagramSize = 65536;

FileDescriptor bindFirstFreePort(int firstPort)
{
    FileDescriptor socket = makeUdpSocket();
    if (!socket)
        throw std::runtime_error("failed to create udp socket\n");
    for (int port = firstPort; port < firstPort + portsToTry; ++port) {
        if (bindToPort(socket.get(), port))
            return socket;
    }
    throw std::runtime_error("unable to bind udp socket\n");
}

} // namespace

QZ_UdpInPort::QZ_UdpInPort(int firstPort)
    : mSocket(bindFirstFreePort(firstPort)), mThread([this](std::stop_token stop) { Run(stop); })
{
}

QZ_UdpInPort::~QZ_UdpInPort()
{
    mClosing.raise();
}

void QZ_UdpInPort::send(std::span<const char> bytes, const sockaddr_in& target) const
{
    if (sendallto(socket(), bytes, target) < bytes.size())
        std::printf("******* errno %d %s\n", errno, std::strerror(errno));
}

void QZ_UdpInPort::Run(std::stop_token stop)
{
    char buffer[maxDatagramSize];
    sockaddr_in sender{};
    while (const size_t size = receiveDatagram(socket(), buffer, sender, mClosing))
        ProcessOSCPacket({buffer, size}, sender, stop);
}

void init_OSC(int port)
{
    post("init_OSC\n");
    const std::lock_guard lock(gLangMutex);
    try {
        gUDPport = new QZ_UdpInPort(port);
    } catch (const std::exception&) {
        post("No networking.");
    }
}

void closeUdpPort()
{
    const std::lock_guard lock(gLangMutex);
    delete std::exchange(gUDPport, nullptr);
}

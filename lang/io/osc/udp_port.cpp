/*
 * Binds the language's UDP socket, sends datagrams through it and reads those that arrive. The
 * port's own thread only copies datagrams into the inbox, whose thread enters the language with
 * them, so a busy language does not hold up the reading. Opening publishes the port under the
 * language lock; closing takes it back under the lock and destroys it outside.
 */
#include "lang/io/osc/udp_port.h"

#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/post.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int portsToTry = 10;
// The length field of UDP has 16 bits, so no datagram is cut short by this buffer.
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

void udp_reply_func(const ReplyAddress& sender, std::span<const char> reply)
{
    std::puts("->udp_reply_func");
    const size_t sent = sendallto(sender.mSocket, reply, sender.mSockAddr);
    std::printf("<-udp_reply_func  %d of %d\n", int(sent), int(reply.size()));
    if (sent < reply.size())
        DumpReplyAddress(sender, std::printf);
}

} // namespace

// The order of base and members matters: the socket is bound before the inbox takes it, and the
// thread that uses both starts last.
QZ_UdpInPort::QZ_UdpInPort(int firstPort)
    : QZ_ComPort(bindFirstFreePort(firstPort), udp_reply_func),
      mInbox(socket(), udp_reply_func, "packets from the network"),
      mThread([this] { Run(); })
{
}

QZ_UdpInPort::~QZ_UdpInPort()
{
    // Run does not look at the jthread's stop token, so its wait must be ended here, before the
    // member's destructor joins the thread.
    stop();
}

void QZ_UdpInPort::send(std::span<const char> bytes, const sockaddr_in& target)
{
    const bool sent = sendallto(socket(), bytes, target) == bytes.size();
    const int failure = sent ? 0 : errno;
    const auto place = std::pair(target.sin_addr.s_addr, target.sin_port);
    if (sent) {
        mFailures.erase(place);
        return;
    }
    // Only a change is posted: refused, refused, unreachable gives two lines. A success has
    // cleared the entry, so the next failure after it is posted again.
    if (const auto known = mFailures.find(place); known != mFailures.end() && known->second == failure)
        return;
    mFailures[place] = failure;
    char host[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &target.sin_addr, host, sizeof host);
    error("Sending to %s:%d failed: %s\n", host, ntohs(target.sin_port), std::strerror(failure));
}

void QZ_UdpInPort::Run()
{
    // The datagrams are read as fast as they come, so that the kernel drops none that the inbox could
    // keep, and the oldest give way there instead.
    char buffer[maxDatagramSize];
    while (mSocketWait.waitUntilReadable(socket())) {
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        // MSG_DONTWAIT keeps the thread from blocking here if the datagram is gone after all. An
        // error or an empty datagram just leads to the next wait.
        const ssize_t size = recvfrom(socket(), buffer, sizeof buffer, MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&sender), &length);
        if (size > 0)
            mInbox.put({buffer, size_t(size)}, sender);
    }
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
    QZ_UdpInPort* port = nullptr;
    {
        const std::lock_guard lock(gLangMutex);
        port = std::exchange(gUDPport, nullptr);
    }
    // The inbox may be in the middle of a turn, and needs the lock back to end it.
    delete port;
}

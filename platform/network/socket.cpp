/*
 * Moves bytes over IPv4 sockets within time limits, and lets a raised StopSignal end a wait to
 * receive. A framed message has one Deadline for its length and its bytes together, however many
 * waits it takes. Receiving waits in StopSignal, which polls its event beside the socket; sending
 * waits for the socket alone and does not notice the event.
 */
#include "platform/network/socket.h"

#include "foundation/streams/byte_order.h"
#include "platform/host_clock.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>

namespace {

constexpr int kUdpSendBufferSize = 65536;
constexpr int kForever = -1;
constexpr size_t kLengthSize = 4;

// A time limit that several waits share.
class Deadline {
public:
    explicit Deadline(int milliseconds) : mEnd(milliseconds == kForever ? kForever : now() + milliseconds) {}

    // Held at zero, since poll takes a negative time as no limit: with an end at 1500 and the
    // clock at 1700 this gives 0, not -200.
    int millisecondsLeft() const
    {
        return mEnd == kForever ? kForever : int(std::max<int64_t>(0, mEnd - now()));
    }

private:
    static int64_t now() { return int64_t(hostNanos() / 1'000'000); }

    int64_t mEnd;
};

// False when the time ran out.
bool pollUntil(std::span<pollfd> descriptors, const Deadline& deadline)
{
    // A retry after a signal works out the time left afresh, so signals cannot stretch the limit.
    return TEMP_FAILURE_RETRY(poll(descriptors.data(), descriptors.size(), deadline.millisecondsLeft())) > 0;
}

size_t sendUntil(int socket, std::span<const char> bytes, int flags, const Deadline& deadline)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Sends first and polls only when the socket is full. MSG_DONTWAIT keeps a blocking socket
        // from sleeping here past the deadline.
        const ssize_t count =
            send(socket, &bytes[sent], bytes.size() - sent, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
        pollfd writable{socket, POLLOUT};
        if (count >= 0)
            sent += size_t(count);
        else if (errno != EAGAIN || !pollUntil({&writable, 1}, deadline))
            break;
    }
    return sent;
}

} // namespace

StopSignal::StopSignal() : mEvent(eventfd(0, EFD_CLOEXEC))
{
    if (!mEvent)
        throw std::system_error(errno, std::generic_category());
}

void StopSignal::raise()
{
    // wait() does not read the event, so it stays readable: one raise ends the waits of all
    // threads, and later waits at once.
    eventfd_write(mEvent.get(), 1);
}

// True also when the time ran out, so the read that follows must be ready to find nothing.
bool StopSignal::waitUntilReadable(int socket, int limitMilliseconds) const
{
    return wait(socket, limitMilliseconds);
}

bool StopSignal::sleepFor(int milliseconds) const
{
    return wait(-1, milliseconds);
}

bool StopSignal::wait(int socket, int milliseconds) const
{
    // poll passes over a negative descriptor, which is how sleepFor waits on the event alone.
    pollfd descriptors[] = {{mEvent.get(), POLLIN}, {socket, POLLIN}};
    pollUntil(descriptors, Deadline(milliseconds));
    return !descriptors[0].revents;
}

sockaddr_in makeSockAddr(uint32_t address, int port)
{
    return {.sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {htonl(address)}};
}

FileDescriptor makeUdpSocket()
{
    FileDescriptor result(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (result)
        setSocketOption(result.get(), SOL_SOCKET, SO_SNDBUF, kUdpSendBufferSize);
    return result;
}

FileDescriptor makeTcpSocket()
{
    return FileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

void setSocketOption(int socket, int level, int option, int value)
{
    setsockopt(socket, level, option, &value, sizeof value);
}

bool bindToPort(int socket, int port, uint32_t address)
{
    const sockaddr_in local = makeSockAddr(address, port);
    return bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

sockaddr_in boundAddress(int socket)
{
    // Stays zero if getsockname fails, so boundPort then answers 0.
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return address;
}

int boundPort(int socket)
{
    return ntohs(boundAddress(socket).sin_port);
}

size_t sendall(int socket, std::span<const char> bytes)
{
    return sendUntil(socket, bytes, 0, Deadline(kForever));
}

// A datagram goes whole or not at all, so there is no loop as in sendall.
size_t sendallto(int socket, std::span<const char> bytes, const sockaddr_in& address)
{
    const auto* target = reinterpret_cast<const sockaddr*>(&address);
    const ssize_t count =
        TEMP_FAILURE_RETRY(sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, target, sizeof address));
    return count > 0 ? size_t(count) : 0;
}

namespace {

size_t receiveUntil(int socket, std::span<char> buffer, const StopSignal& stop, const Deadline& deadline)
{
    size_t received = 0;
    while (received < buffer.size() && stop.waitUntilReadable(socket, deadline.millisecondsLeft())) {
        const ssize_t count = recv(socket, &buffer[received], buffer.size() - received, MSG_DONTWAIT);
        // EAGAIN with time left goes back to waiting. The check for zero ends the loop after a
        // wait that timed out, since that also answers true.
        if (count > 0)
            received += size_t(count);
        else if (count == 0 || errno != EAGAIN || deadline.millisecondsLeft() == 0)
            break;
    }
    return received;
}

} // namespace

size_t recvall(int socket, std::span<char> buffer, const StopSignal& stop, int limitMilliseconds)
{
    return receiveUntil(socket, buffer, stop, Deadline(limitMilliseconds));
}

// With 0 the stop was raised: empty datagrams and failed reads go back to waiting.
size_t receiveDatagram(int socket, std::span<char> buffer, sockaddr_in& sender, const StopSignal& stop)
{
    while (stop.waitUntilReadable(socket)) {
        socklen_t length = sizeof sender;
        auto* source = reinterpret_cast<sockaddr*>(&sender);
        const ssize_t count = recvfrom(socket, buffer.data(), buffer.size(), MSG_DONTWAIT, source, &length);
        if (count > 0)
            return size_t(count);
    }
    return 0;
}

bool sendFramed(int socket, std::span<const char> packet, int limitMilliseconds)
{
    const Deadline deadline(limitMilliseconds);
    char length[kLengthSize];
    storeBigEndian(length, uint32_t(packet.size()));
    // MSG_MORE lets the kernel join the length to the bytes that follow; an empty packet has none,
    // so its length must go at once. After false, part of a frame may have gone out.
    return sendUntil(socket, length, packet.empty() ? 0 : MSG_MORE, deadline) == kLengthSize
           && sendUntil(socket, packet, 0, deadline) == packet.size();
}

std::optional<std::vector<char>> receiveFramed(int socket, const StopSignal& stop, size_t limit,
                                               int limitMilliseconds)
try {
    const Deadline deadline(limitMilliseconds);
    char lengthBytes[kLengthSize];
    if (receiveUntil(socket, lengthBytes, stop, deadline) < kLengthSize)
        return std::nullopt;
    const size_t length = loadBigEndian<uint32_t>(lengthBytes);
    if (length > limit)
        return std::nullopt;

    // Memory is taken as the bytes arrive, not on the peer's word.
    constexpr size_t kStep = 65536;
    std::vector<char> packet;
    while (packet.size() < length) {
        // A length of 150000 is taken as 65536, 65536 and 18928 bytes. A length of 0 skips the
        // loop and gives an empty packet, not nullopt.
        const size_t step = std::min(kStep, length - packet.size());
        packet.resize(packet.size() + step);
        if (receiveUntil(socket, std::span(packet).last(step), stop, deadline) < step)
            return std::nullopt;
    }
    return packet;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

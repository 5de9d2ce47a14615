// IPv4 sockets as the language and the server use them: close-on-exec, never raising SIGPIPE, and
// undisturbed by signals. Over TCP a packet travels behind its big-endian 32-bit length.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <span>
#include <vector>

// Ends the waits of the threads that read sockets. Any thread may raise it, and it stays raised.
class StopSignal {
public:
    StopSignal(); // throws std::system_error without a descriptor

    void raise();

    // Both are false once the signal is raised. A wait with a limit may end with nothing to read.
    bool waitUntilReadable(int socket, int limitMilliseconds = -1) const;
    bool sleepFor(int milliseconds) const;

private:
    bool wait(int socket, int milliseconds) const;

    FileDescriptor mEvent;
};

// Address and port in host byte order.
sockaddr_in makeSockAddr(uint32_t address, int port);

// Prints a sender's record, the language's or the server's, through a function like `printf`.
template <class Record>
void DumpReplyAddress(const Record& sender, int (*print)(const char*, ...))
{
    print("mSockAddrLen %d\n", sender.mSockAddrLen);
    print("mSocket %d\n", sender.mSocket);
    print("mSockAddr.sin_len %d\n", static_cast<int>(sizeof sender.mSockAddr));
    print("mSockAddr.sin_family %d\n", sender.mSockAddr.sin_family);
    print("mSockAddr.sin_port %d\n", sender.mSockAddr.sin_port);
    print("mSockAddr.sin_addr.s_addr %d\n", static_cast<int>(sender.mSockAddr.sin_addr.s_addr));
    print("mReplyFunc %08lX\n", reinterpret_cast<uintptr_t>(sender.mReplyFunc));
}

// Empty on failure.
FileDescriptor makeUdpSocket();
FileDescriptor makeTcpSocket();

void setSocketOption(int socket, int level, int option, int value);

// Binds to one local address, in host byte order, or by default to every one.
bool bindToPort(int socket, int port, uint32_t address = INADDR_ANY);
sockaddr_in boundAddress(int socket);
int boundPort(int socket);

// These answer the bytes that went out or came in. After a short send, errno says why.
size_t sendall(int socket, std::span<const char> bytes);
size_t sendallto(int socket, std::span<const char> bytes, const sockaddr_in& address);
size_t recvall(int socket, std::span<char> buffer, const StopSignal& stop, int limitMilliseconds = -1);

// Waits for a datagram that is not empty, and cuts it to the buffer. 0 once `stop` is raised.
size_t receiveDatagram(int socket, std::span<char> buffer, sockaddr_in& sender, const StopSignal& stop);

// False unless the length and the whole packet went out. With a time limit, all of that must happen within
// it.
bool sendFramed(int socket, std::span<const char> packet, int limitMilliseconds = -1);

inline constexpr size_t kMaxFramedPacketSize = 64 << 20;

// Nothing when the connection is over: it closed, `stop` is raised, the length is above `limit` or memory,
// or the whole packet did not arrive within the time limit.
std::optional<std::vector<char>> receiveFramed(int socket, const StopSignal& stop,
                                               size_t limit = kMaxFramedPacketSize,
                                               int limitMilliseconds = -1);

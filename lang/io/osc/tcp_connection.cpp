/*
 * Opens TCP connections to peers and passes on what they send until either end closes. Each
 * connected socket gets a detached thread that delivers its framed packets, and that thread and
 * the list of open connections each hold a share of the object. When receiving ends, the thread
 * enters the language, closes the connection and tells the NetAddr, unless a Close came first. The
 * list has no lock of its own and relies on the language lock.
 */
#include "lang/io/osc/tcp_connection.h"

#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/halt.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>

#include <netinet/tcp.h>
#include <system_error>
#include <thread>

namespace {

std::vector<std::shared_ptr<QZ_TcpClientPort>> gOpenConnections;

// A halt is noticed within about this time, as it does not wake the poll.
constexpr int pollSliceMilliseconds = 50;

// The error of a connection that did not come about, in words for a user.
std::string connectProblem(int code)
{
    switch (code) {
    case ETIMEDOUT:
        return "timed out";
    case ECONNREFUSED:
        return "connection refused";
    default:
        return std::strerror(code);
    }
}

// Waits at most `seconds` for the peer, in slices so that a halt ends the wait. Empty on failure, with
// `problem` saying why.
FileDescriptor connectedSocket(const sockaddr_in& peer, double seconds, std::string& problem)
{
    FileDescriptor socket = makeTcpSocket();
    if (!socket) {
        problem = std::strerror(errno);
        return {};
    }
    const int flags = fcntl(socket.get(), F_GETFL);
    fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK);
    int code = 0;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        // ETIMEDOUT also stands for "no answer yet": it keeps the loop going, and is already the
        // right error if the deadline passes. SO_ERROR replaces it with 0 once connected, or with
        // the real error, such as ECONNREFUSED. A halt during the wait is reported as "timed out"
        // too.
        code = errno == EINPROGRESS ? ETIMEDOUT : errno;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        pollfd writable{socket.get(), POLLOUT, 0};
        while (code == ETIMEDOUT && std::chrono::steady_clock::now() < deadline && !isRunHalting()) {
            if (poll(&writable, 1, pollSliceMilliseconds) > 0) {
                socklen_t size = sizeof code;
                getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &code, &size);
            }
        }
    }
    if (code != 0) {
        problem = connectProblem(code);
        return {};
    }
    // Only the connecting had to be non-blocking; the old flags come back for the reads and sends.
    fcntl(socket.get(), F_SETFL, flags);
    setSocketOption(socket.get(), IPPROTO_TCP, TCP_NODELAY, 1);
    return socket;
}

void tcp_reply_func(const ReplyAddress& sender, std::span<const char> reply)
{
    sendall(sender.mSocket, reply);
}

} // namespace

QZ_TcpClientPort::QZ_TcpClientPort(FileDescriptor socket, const sockaddr_in& peer, KroObject* netAddr)
    : QZ_ComPort(std::move(socket), tcp_reply_func), mPeer(peer), mNetAddr(netAddr)
{
}

QZ_TcpClientPort* QZ_TcpClientPort::connect(const sockaddr_in& peer, KroObject* netAddr, double seconds,
                                            std::string& problem)
try {
    FileDescriptor socket = connectedSocket(peer, seconds, problem);
    if (!socket)
        return nullptr;
    std::shared_ptr<QZ_TcpClientPort> connection(new QZ_TcpClientPort(std::move(socket), peer, netAddr));
    // The thread starts before the list takes its share, so one that cannot start leaves no entry
    // behind.
    std::thread([connection] { connection->Run(); }).detach();
    return gOpenConnections.emplace_back(std::move(connection)).get();
} catch (const std::system_error& failure) {
    problem = failure.what();
    return nullptr;
}

void QZ_TcpClientPort::closeAll()
{
    // Close takes its own entry off the list, which is what ends this loop.
    while (!gOpenConnections.empty())
        gOpenConnections.back()->Close();
}

void QZ_TcpClientPort::Close()
{
    retire();
    stop();
    // This comes last, since it may drop the final share and destroy the object.
    std::erase_if(gOpenConnections, [this](const auto& open) { return open.get() == this; });
}

void QZ_TcpClientPort::Run()
{
    while (const auto packet = receiveFramed(socket(), mSocketWait))
        deliver(*packet, mPeer);
    netAddrTcpClientNotifyFunc();
}

void QZ_TcpClientPort::netAddrTcpClientNotifyFunc()
{
    const auto notify = [this](LanguageEntry& entry) {
        if (mStopped.stop_requested())
            return;
        Close();
        // A NetAddr that has connected again since must keep its newer connection.
        KroObject* netAddr = mNetAddr.object();
        if (netAddr && netAddr->slots()[NetAddrSlot::connection] == slot())
            entry.send(netAddr, "prConnectionClosed");
    };
    enterLanguageNow(OSAccess::Denied, notify, mStopped.get_token());
}

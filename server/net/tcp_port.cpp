/*
 * Accepts clients and serves each on its own thread, from login to last packet. A slot is acquired
 * before a client is accepted and comes back through ConnectionTerminated. Replies look up their
 * socket by connection number in mSockets, which a mutex guards, so a reply to a closed connection
 * is dropped. The list of connections needs no lock: the listening thread alone changes it until
 * Stop has joined that thread.
 */
#include "server/net/tcp_port.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <stdexcept>

namespace server {
namespace {

constexpr int kLoginAttempts = 4;
constexpr size_t kMaxLoginSize = 32;
constexpr int kAcceptPauseMilliseconds = 100;
// The driver thread, and with it every other client, waits this long for a client that does not read.
constexpr int kSendLimitMilliseconds = 3000;

std::atomic<uint64_t> gLastConnectionID = 0;

FileDescriptor ListenOn(int port, int backlog, uint32_t address)
{
    FileDescriptor socket = makeTcpSocket();
    if (!socket)
        throw std::runtime_error("failed to create tcp socket\n");
    setSocketOption(socket.get(), SOL_SOCKET, SO_REUSEADDR, 1);
    fcntl(socket.get(), F_SETFL, O_NONBLOCK); // a client may be gone again before it is accepted
    if (!bindToPort(socket.get(), port, address))
        throw std::runtime_error("unable to bind tcp socket\n");
    if (listen(socket.get(), backlog) != 0)
        throw std::runtime_error("unable to listen tcp socket\n");
    return socket;
}

std::shared_ptr<const FileDescriptor> SocketOf(const ReplyAddress& address)
{
    // The cast holds just for addresses that Serve made, so callers must know that the reply
    // function is tcp_reply_func.
    return static_cast<QZ_TcpInPort*>(address.mReplyContext)->FindConnection(address.mConnection);
}

void tcp_reply_func(ReplyAddress* address, const char* data, int size)
{
    const auto socket = SocketOf(*address);
    // A failed send may leave half a frame in the stream, which the client could not read past.
    // Shutting down makes the connection's own thread stop receiving and clean up. The shared
    // pointer keeps the descriptor open during the send, even if the connection ends meanwhile.
    if (socket && !sendFramed(socket->get(), std::span(data, size), kSendLimitMilliseconds))
        shutdown(socket->get(), SHUT_RDWR);
}

} // namespace

bool IsClosedConnection(const ReplyAddress& address)
{
    return address.mReplyFunc == tcp_reply_func && !SocketOf(address);
}

QZ_TcpInPort::QZ_TcpInPort(World* world, int port, int maxConnections, int backlog, uint32_t address)
    : QZ_ComPort(world, QZRendezvousProtocol::tcp, ListenOn(port, backlog, address)),
      mFreeSlots(maxConnections),
      mLoginGuard(maxConnections)
{
}

bool QZ_TcpInPort::NeedsLogin() const
{
    return !mWorld->mHiddenWorld->mPassword.empty();
}

void QZ_TcpInPort::Stop()
{
    // Raised before the slot is released, so the woken thread finds it raised and leaves its loop.
    mStop.raise();
    mFreeSlots.Release(); // the listening thread may be waiting for a slot
    QZ_ComPort::Stop();
    // Destroying a connection joins its jthread, so this returns once the last client thread is
    // done.
    mConnections.clear();
}

std::shared_ptr<const FileDescriptor> QZ_TcpInPort::FindConnection(uint64_t id)
{
    const std::lock_guard lock(mSocketsMutex);
    const auto found = mSockets.find(id);
    return found != mSockets.end() ? found->second : nullptr;
}

void QZ_TcpInPort::Run()
{
    // With every slot taken, the loop waits here and new clients stay in the system's backlog.
    for (mFreeSlots.Acquire(); mStop.waitUntilReadable(mSocket.get()); mFreeSlots.Acquire()) {
        // A thread cannot join itself, so ended connections are removed here, by the listening
        // thread.
        mConnections.remove_if(
            [](const QZ_TcpConnectionPort& connection) { return connection.mHasEnded.load(); });
        // An accept that fails for want of descriptors leaves the socket readable, and the loop
        // would spin without the pause.
        if (!Accept())
            mStop.sleepFor(kAcceptPauseMilliseconds);
    }
}

// The connection takes over the slot that the caller acquired.
bool QZ_TcpInPort::Accept()
{
    MatchEngineRank();
    // Socket numbers are reused but these are not, so a late reply cannot reach a newer client.
    const uint64_t id = ++gLastConnectionID;
    sockaddr_in address{};
    socklen_t addressLength = sizeof address;
    const int socket =
        accept4(mSocket.get(), reinterpret_cast<sockaddr*>(&address), &addressLength, SOCK_CLOEXEC);
    if (socket < 0) {
        ConnectionTerminated(id);
        return false;
    }
    // A peer that already has its share of connections waiting to log in gets no more.
    const uint32_t peer = ntohl(address.sin_addr.s_addr);
    if (NeedsLogin() && !mLoginGuard.Admit(peer)) {
        close(socket);
        ConnectionTerminated(id);
        // Refusing a peer is no failure of accept, so the loop goes on without a pause.
        return true;
    }
    setSocketOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    {
        const std::lock_guard lock(mSocketsMutex);
        mSockets[id] = std::make_shared<FileDescriptor>(socket);
    }

    QZ_TcpConnectionPort& connection = mConnections.emplace_back();
    const auto end = [this, id, &connection] {
        ConnectionTerminated(id);
        // Comes last, since the listening thread may destroy the connection once it sees this.
        connection.mHasEnded = true;
    };
    try {
        connection.mThread = std::jthread([this, socket, id, peer, end] {
            Serve(socket, id, peer);
            end();
        });
        return true;
    } catch (const std::system_error&) {
        if (NeedsLogin())
            mLoginGuard.Leave(peer);
        end();
        return false;
    }
}

void QZ_TcpInPort::Serve(int socket, uint64_t id, uint32_t peer)
{
    if (NeedsLogin()) {
        const bool loggedIn = LogIn(socket, peer);
        mLoginGuard.Leave(peer);
        if (!loggedIn)
            return;
    }
    const ReplyAddress sender{
        .mSocket = socket, .mReplyFunc = tcp_reply_func, .mReplyContext = this, .mConnection = id};
    while (auto packet = receiveFramed(socket, mStop)) {
        if (packet->empty())
            return;
        Deliver(std::move(*packet), sender);
    }
}

// The first packet must be the password, as plain text, and it must come within the time limit. Each one is
// judged only at its address's turn, and a turn that lies beyond the limit ends the connection.
bool QZ_TcpInPort::LogIn(int socket, uint32_t peer)
{
    using namespace std::chrono;
    // Set once, so that the attempts share one time limit.
    const LoginGuard::Clock::time_point end = LoginGuard::Clock::now() + kLoginTimeLimit;
    const auto millisecondsUntil = [](LoginGuard::Clock::time_point time) {
        return int(
            std::max<int64_t>(0, duration_cast<milliseconds>(time - LoginGuard::Clock::now()).count()));
    };
    for (int attempt = 1; attempt <= kLoginAttempts; ++attempt) {
        const auto text = receiveFramed(socket, mStop, kMaxLoginSize, millisecondsUntil(end));
        if (!text)
            return false;
        // Wrong passwords sent together by a lone new client are judged at about 0, 1 and 3 s; the
        // fourth's turn, at 6 s, lies past the limit. Reserving before the comparison keeps
        // parallel connections from one address from guessing at the same moment.
        const LoginGuard::Clock::time_point turn = mLoginGuard.Reserve(peer);
        if (turn > end || (turn > LoginGuard::Clock::now() && !mStop.sleepFor(millisecondsUntil(turn))))
            return false;
        if (IsPassword(mWorld->mHiddenWorld->mPassword, *text)) {
            mLoginGuard.Forgive(peer);
            return true;
        }
    }
    return false;
}

void QZ_TcpInPort::ConnectionTerminated(uint64_t id)
{
    const std::lock_guard lock(mSocketsMutex);
    // For a client that was never entered in the map this erases nothing, and the call just gives
    // the slot back.
    mSockets.erase(id);
    mFreeSlots.Release();
}

} // namespace server

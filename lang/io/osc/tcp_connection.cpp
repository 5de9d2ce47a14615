#include "lang/io/osc/tcp_connection.h"

#include "lang/runtime/interpreter/entry.h"

#include <netinet/tcp.h>
#include <system_error>
#include <thread>

namespace {

std::vector<std::shared_ptr<QZ_TcpClientPort>> gOpenConnections;

// Empty on failure.
FileDescriptor connectedSocket(const sockaddr_in& peer)
{
    FileDescriptor socket = makeTcpSocket();
    if (!socket || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        return {};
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

QZ_TcpClientPort* QZ_TcpClientPort::connect(const sockaddr_in& peer, KroObject* netAddr)
try {
    FileDescriptor socket = connectedSocket(peer);
    if (!socket)
        return nullptr;
    std::shared_ptr<QZ_TcpClientPort> connection(new QZ_TcpClientPort(std::move(socket), peer, netAddr));
    std::thread([connection] { connection->Run(); }).detach();
    return gOpenConnections.emplace_back(std::move(connection)).get();
} catch (const std::system_error&) {
    return nullptr;
}

void QZ_TcpClientPort::closeAll()
{
    while (!gOpenConnections.empty())
        gOpenConnections.back()->Close();
}

void QZ_TcpClientPort::Close()
{
    retire();
    stop();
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

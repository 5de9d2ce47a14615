// Listens for TCP clients and gives each a thread. A reply finds its connection by a number that is never
// reused, so what was meant for a client that has gone cannot reach the next one.
#pragma once

#include "server/net/com_port.h"
#include "server/net/login_guard.h"

#include <list>
#include <map>

namespace server {

class QZ_TcpInPort final : public QZ_ComPort {
public:
    // Throws when the socket cannot be made, bound or made to listen.
    QZ_TcpInPort(World* world, int port, int maxConnections, int backlog, uint32_t address);

    void Stop() override;

    // Any thread. Null once the connection has ended; the socket stays open for as long as it is held.
    std::shared_ptr<const FileDescriptor> FindConnection(uint64_t id);

private:
    struct QZ_TcpConnectionPort {
        std::atomic<bool> mHasEnded = false;
        std::jthread mThread;
    };

    void Run() override;
    bool Accept();
    bool NeedsLogin() const;
    void Serve(int socket, uint64_t id, uint32_t peer);
    bool LogIn(int socket, uint32_t peer);
    void ConnectionTerminated(uint64_t id);

    QZ_Semaphore mFreeSlots;
    LoginGuard mLoginGuard;
    std::mutex mSocketsMutex;
    std::map<uint64_t, std::shared_ptr<const FileDescriptor>> mSockets;
    std::list<QZ_TcpConnectionPort> mConnections; // the listening thread's
};

// Whether the address is that of a TCP client that has gone.
bool IsClosedConnection(const ReplyAddress& address);

} // namespace server

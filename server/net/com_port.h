// A bound socket with the thread that serves it, announced by DNS-SD if the world says so and other
// machines can reach it. The thread takes the rank of the engine's helpers, just below the audio thread, so
// a flood of packets cannot hold that up.
#pragma once

#include "platform/discovery/service_publication.h"
#include "platform/network/socket.h"
#include "server/core/world.h"

#include <thread>

namespace server {

enum class QZRendezvousProtocol { udp, tcp };

class QZ_ComPort : public PacketSource {
public:
    // `Stop` must follow, before the port is destroyed.
    void Start();
    void Stop() override;

protected:
    QZ_ComPort(World* world, QZRendezvousProtocol protocol, FileDescriptor socket);

    // The thread's body. It returns once `mStop` is raised.
    virtual void Run() = 0;

    // Hands a packet to the engine, or says that it was dropped.
    void Deliver(std::vector<char> packet, const ReplyAddress& sender) const;

    // Gives the calling thread its rank, once the engine has shown its own.
    void MatchEngineRank() const;

    World* const mWorld;
    const FileDescriptor mSocket;
    StopSignal mStop;

private:
    void PublishToRendezvous();

    const QZRendezvousProtocol mProtocol;
    std::optional<ServicePublication> mPublication;
    std::thread mThread;
    std::thread mPublishingThread; // the daemon may be slow to answer
};

} // namespace server

/*
 * Runs the threads that UDP and TCP ports have in common. Start launches Run on one and, if the
 * port is to be announced, the announcement on another; Stop raises the signal that ends Run,
 * joins both and withdraws the announcement. Received packets pass through Deliver, which sees to
 * the calling thread's rank first.
 */
#include "server/net/com_port.h"

#include "server/audio/audio_driver.h"
#include "server/commands/dispatch.h"

namespace server {

QZ_ComPort::QZ_ComPort(World* world, QZRendezvousProtocol protocol, FileDescriptor socket)
    : mWorld(world), mSocket(std::move(socket)), mProtocol(protocol)
{
}

void QZ_ComPort::Start()
{
    // Run is virtual, so this cannot happen in the constructor, before the derived part exists.
    mThread = std::thread([this] { Run(); });
    // No other machine could use a port on the loopback address, so it is not announced to them.
    const uint32_t address = ntohl(boundAddress(mSocket.get()).sin_addr.s_addr);
    const bool isLoopback = address >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
    if (mWorld->mPublishServices && !isLoopback)
        mPublishingThread = std::thread([this] { PublishToRendezvous(); });
}

void QZ_ComPort::Stop()
{
    mStop.raise();
    for (std::thread* thread : {&mThread, &mPublishingThread}) {
        if (thread->joinable())
            thread->join();
    }
    // The publishing thread writes mPublication, so it must have been joined by now.
    mPublication.reset();
}

void QZ_ComPort::Deliver(std::vector<char> packet, const ReplyAddress& sender) const
{
    MatchEngineRank();
    ProcessOSCPacket(mWorld, std::move(packet), sender);
}

void QZ_ComPort::MatchEngineRank() const
{
    // Kept per thread, and false until a driver exists and grants the rank, so later packets try
    // again.
    thread_local bool ranked = false;
    const QZ_AudioDriver* driver = mWorld->mHiddenWorld->mAudioDriver.get();
    if (!ranked && driver)
        ranked = driver->RankAsHelper();
}

void QZ_ComPort::PublishToRendezvous()
{
    const auto port = static_cast<unsigned short>(boundPort(mSocket.get()));
    qzprintf("PublishPortToRendezvous %d %hu\n", static_cast<int>(mProtocol), port);
    const char* type = mProtocol == QZRendezvousProtocol::udp ? "_osc._udp" : "_osc._tcp";
    if (!mPublication.emplace("Quzari", type, port))
        qzprintf("Couldn't create a Rendezvous net service.\n");
}

} // namespace server

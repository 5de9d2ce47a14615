// The language's one UDP port. Its thread reads every datagram into an inbox, which hands them to the
// language in turns, and all datagrams leave through its socket, so that replies come back to it.
#pragma once

#include "lang/io/osc/com_port.h"
#include "lang/io/osc/packet_inbox.h"

#include <map>
#include <thread>

class QZ_UdpInPort : public QZ_ComPort {
public:
    // Binds the first free one of ten ports from `firstPort` on, or throws.
    explicit QZ_UdpInPort(int firstPort);
    ~QZ_UdpInPort();

    // A datagram that the system refuses is lost, and why is posted with the address: once, for as long as
    // the same failure to that address lasts, as a boot knocks ten times a second at an address that
    // cannot be reached. Under the language lock.
    void send(std::span<const char> bytes, const sockaddr_in& target);

private:
    void Run();

    // The error of the last send to each address whose last send failed.
    std::map<std::pair<uint32_t, uint16_t>, int> mFailures;
    PacketInbox mInbox;
    std::jthread mThread;
};

// Null while the language has no port. Only the main thread changes it, under the language lock.
inline QZ_UdpInPort* gUDPport = nullptr;

// Both on the main thread, without the language lock.
void init_OSC(int port);
void closeUdpPort();

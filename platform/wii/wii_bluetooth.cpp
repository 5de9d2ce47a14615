/*
 * Runs one blocking inquiry, keeps the answers whose device class and address fit, and tries them
 * in turn until one has both L2CAP channels open. The stop token is read only while a connection
 * is pending, so a stop during the inquiry takes effect after it.
 */
#include "platform/wii/wii_bluetooth.h"

#include <algorithm>
#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/l2cap.h>
#include <cerrno>
#include <poll.h>
#include <span>

namespace {

constexpr uint16_t kControlChannel = 0x11;
constexpr uint16_t kInterruptChannel = 0x13;
// 3 units make 3.84 seconds.
constexpr int kInquiryLength = 3; // in units of 1.28 seconds
constexpr int kMaxAnswers = 32;
constexpr int kStopCheckMilliseconds = 100;

// The classes of device that the first remotes and the later ones announce.
constexpr uint32_t kRemoteClasses[] = {0x002504, 0x000508};

bool isRemote(const inquiry_info& answer)
{
    // The class arrives lowest byte first: 04 25 00 becomes 0x002504.
    const uint32_t deviceClass = answer.dev_class[2] << 16 | answer.dev_class[1] << 8 | answer.dev_class[0];
    return std::ranges::find(kRemoteClasses, deviceClass) != std::end(kRemoteClasses);
}

std::string textOf(const bdaddr_t& address)
{
    char text[sizeof "00:00:00:00:00:00"];
    ba2str(&address, text);
    return text;
}

// The kernel limits how long this takes.
bool waitUntilConnected(int socket, const std::stop_token& stop)
{
    pollfd connecting{.fd = socket, .events = POLLOUT};
    while (!stop.stop_requested()) {
        // A timeout or an interrupted poll goes round again. A failed connection reports POLLERR
        // or POLLHUP as well, so only POLLOUT alone means success.
        if (poll(&connecting, 1, kStopCheckMilliseconds) > 0)
            return connecting.revents == POLLOUT;
    }
    return false;
}

FileDescriptor connectChannel(const bdaddr_t& address, uint16_t channel, const std::stop_token& stop)
{
    FileDescriptor link(socket(AF_BLUETOOTH, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_L2CAP));
    const sockaddr_l2 peer{.l2_family = AF_BLUETOOTH, .l2_psm = htobs(channel), .l2_bdaddr = address};
    // A non-blocking connect normally answers EINPROGRESS, and the wait below then learns the
    // outcome.
    const bool began = link
                       && (connect(link.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0
                           || errno == EINPROGRESS);
    return began && waitUntilConnected(link.get(), stop) ? std::move(link) : FileDescriptor();
}

} // namespace

bool hasBluetooth()
{
    return hci_get_route(nullptr) >= 0;
}

std::optional<WiiLink> findWiiRemote(const std::string& address, const std::stop_token& stop)
{
    inquiry_info answers[kMaxAnswers];
    // Given an array, hci_inquiry fills it instead of allocating one, so nothing has to be freed.
    inquiry_info* room = answers;
    const int count =
        hci_inquiry(hci_get_route(nullptr), kInquiryLength, kMaxAnswers, nullptr, &room, IREQ_CACHE_FLUSH);

    // A failed inquiry returns a negative count, which becomes an empty span and ends in nullopt.
    for (const inquiry_info& answer : std::span(answers, std::max(count, 0))) {
        WiiLink link{.address = textOf(answer.bdaddr)};
        if (!isRemote(answer) || (!address.empty() && address != link.address))
            continue;
        // The interrupt channel is tried only once control is open; if either fails, the next
        // answer gets its turn.
        link.control = connectChannel(answer.bdaddr, kControlChannel, stop);
        if (link.control)
            link.interrupt = connectChannel(answer.bdaddr, kInterruptChannel, stop);
        if (link.interrupt)
            return link;
    }
    return std::nullopt;
}

/*
 * Ties a search thread, a socket and a WiiProtocol together without making the caller wait for the
 * radio. A search runs in its own thread until update() finds it over and makes a connection of
 * its link. From then on packets move between the socket and the protocol in calls that do not
 * block, and the switches outlive the link.
 */
#include "lang/io/wii/wii_remote.h"

#include "lang/io/devices/disposal.h"

#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <thread>
#include <utility>

struct WiiRemote::Search {
    explicit Search(const std::string& address)
        : thread([this, address](std::stop_token stop) {
              found = gWiiRadio.find(address, stop);
              // The flag is set last: whoever sees it true may read `found` without a lock.
              isOver = true;
          })
    {
    }

    std::optional<WiiLink> found; // the thread's, until it is over
    std::atomic<bool> isOver = false;
    // Declared last, so the thread starts when the members it writes exist and is joined before
    // they are destroyed.
    std::jthread thread;
};

void WiiRemote::update()
{
    takeUpSearch();
    // Receiving comes before sending, so that answers produced by these packets leave in the same
    // call.
    if (mConnection && !receivePackets())
        mConnection.reset();
    sendPackets();
}

bool WiiRemote::search(const std::string& address)
{
    if (!mSearch && gWiiRadio.isPresent())
        mSearch = std::make_shared<Search>(address);
    return isSearching();
}

void WiiRemote::stopSearch()
{
    if (mSearch)
        mSearch->thread.request_stop();
    // Destroying a Search joins its thread, which may still be busy with the radio, so that is not
    // done here.
    disposeLater(std::move(mSearch));
}

bool WiiRemote::disconnect()
{
    const bool wasConnected = isConnected();
    mConnection.reset();
    return wasConnected;
}

void WiiRemote::requestStatus()
{
    // A link that takes nothing must not pile up requests.
    if (mConnection && mConnection->protocol.outbox.empty())
        mConnection->protocol.requestStatus();
    sendPackets();
}

void WiiRemote::setSwitch(bool WiiSwitches::*which, bool on)
{
    // The switch is kept even without a link, and the next connection begins with it.
    mSwitches.*which = on;
    if (mConnection)
        mConnection->protocol.setSwitches(mSwitches);
    sendPackets();
}

// They are sent even when unchanged, since a remote that has just connected is blinking.
void WiiRemote::setLEDs(uint8_t leds)
{
    const bool isUnchanged = std::exchange(mSwitches.leds, leds) == leds;
    // With unchanged lights setSwitches() would find no difference and send nothing, so the report
    // is asked for directly.
    if (mConnection && isUnchanged)
        mConnection->protocol.sendLEDs();
    else if (mConnection)
        mConnection->protocol.setSwitches(mSwitches);
    sendPackets();
}

void WiiRemote::takeUpSearch()
{
    if (!mSearch || !mSearch->isOver)
        return;
    // An empty `found` means that the search failed. Either way it is put away below, which makes
    // room for another.
    if (mSearch->found)
        mConnection = Connection{std::move(*mSearch->found), WiiProtocol(mSwitches)};
    stopSearch();
}

// False when the link is lost.
bool WiiRemote::receivePackets()
{
    // The limit keeps a remote that sends without pause from holding the caller in this loop.
    constexpr int maxPacketsAtOnce = 1024;
    uint8_t packet[32];
    for (int i = 0; i < maxPacketsAtOnce; ++i) {
        const ssize_t size = recv(mConnection->link.interrupt.get(), packet, sizeof packet, MSG_DONTWAIT);
        // A size of 0 means that the other side has closed. EAGAIN only says that nothing is
        // waiting, and EINTR that the call was interrupted, so both keep the link.
        if (size <= 0)
            return size < 0 && (errno == EAGAIN || errno == EINTR);
        mConnection->protocol.receive(std::span(packet, size_t(size)));
    }
    return true;
}

// What the link does not take now waits for the next call.
void WiiRemote::sendPackets()
{
    if (!mConnection)
        return;
    for (auto& outbox = mConnection->protocol.outbox; !outbox.empty(); outbox.pop_front()) {
        const WiiProtocol::Packet& packet = outbox.front();
        // A packet is removed only after it was taken, which keeps the order. MSG_NOSIGNAL turns a
        // write to a closed link into an error instead of a signal that could end the process.
        if (send(mConnection->link.interrupt.get(), packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
            < 0)
            return;
    }
}

/*
 * Follows the link of each opened remote and turns changes and states into messages to its
 * WiiMote. A timer runs the poll, which compares the remote's real connection with the flag last
 * told to the language, sends one message on a difference, and then sends an event while the link
 * is up. A wanted connection is searched for again until it is found or given up.
 */
#include "lang/io/wii/wii_manager.h"

#include "foundation/memory/lasting.h"
#include "lang/io/devices/devices.h"
#include "lang/io/wii/state_report.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <utility>

namespace {

void noteConnection(QZ_WII& wii, bool isConnected)
{
    // Clearing the count along with the flag ends the repeated searching that followConnection
    // does while the count is above 0.
    wii.isConnected = isConnected;
    wii.searchCount = 0;
}

// The message that the WiiMote is to get, if any.
const char* followConnection(QZ_WII& wii)
{
    if (!wii.remote)
        return "prReadError";
    WiiRemote& remote = *wii.remote;
    remote.update();
    if (wii.isConnected == remote.isConnected()) {
        // A search that ended without a link is started again, but only if connect() was called
        // since the last change.
        if (wii.searchCount > 0 && !remote.isSearching())
            wii.connect();
        return nullptr;
    }
    noteConnection(wii, remote.isConnected());
    if (!wii.isConnected)
        return "prDisconnectAction";
    remote.requestStatus();
    remote.setLEDs(0);
    return "prConnectAction";
}

void handleEvent(LanguageEntry& entry, QZ_WII& wii)
{
    wii.remote->requestStatus();
    std::vector<kroslot> slots = stateReport(entry.globals(), wii.remote->state(), wii.remote->switches());
    // The WiiMote goes in front of the eighteen values as the receiver of the message.
    slots.insert(slots.begin(), wii.owner.get());
    entry.sendSlots(getsym("prHandleEvent"), slots);
}

} // namespace

// The flag is left to the poll, which tells the language when it changes.
void QZ_WII::connect()
{
    if (remote->isConnected()) {
        post("WII: wiimote is already connected\n");
        return;
    }
    const bool started = remote->search(address);
    searchCount += searchCount < INT32_MAX;
    post("WII: searching wiimote %i\n", int(started));
}

void QZ_WII::disconnect()
{
    searchCount = 0;
    remote->stopSearch();
    if (!remote->disconnect())
        return;
    // Noting the change here keeps the next poll from seeing a difference and sending the message
    // twice.
    noteConnection(*this, false);
    // The closure holds its own root of the WiiMote and not `this`, because closeRemote deletes
    // the QZ_WII right after this call.
    enterLanguage(OSAccess::Denied, [wiiMote = std::make_shared<Rooted>(owner)](LanguageEntry& entry) {
        if (*wiiMote)
            entry.send(wiiMote->get(), "prDisconnectAction");
    });
}

QZ_WIIManager& QZ_WIIManager::instance()
{
    static bool hasLooked = false;
    // The exchange comes first in the condition, so the radio is asked once only.
    if (!std::exchange(hasLooked, true) && !gWiiRadio.isPresent())
        error("WII: can't get Bluetooth version.\n");
    return lasting<QZ_WIIManager>();
}

void QZ_WIIManager::start(float milliseconds)
{
    const float seconds = milliseconds / 1000;
    post("WII: eventloop updatetime %f\n", seconds);
    mTimer.start(seconds, [this](LanguageEntry& entry) { poll(entry); });
}

bool QZ_WIIManager::add(const QZ_WII& wii)
{
    if (contains(wii))
        return false;
    // Slots whose remote has been closed are dropped here, which keeps the list from growing with
    // each reopening.
    std::erase_if(mPolled, [](kroslot slot) { return !findNative<QZ_WII>(slot); });
    mPolled.insert(mPolled.begin(), wii.slot());
    return true;
}

bool QZ_WIIManager::contains(const QZ_WII& wii) const
{
    return std::ranges::find(mPolled, &wii, findNative<QZ_WII>) != mPolled.end();
}

void QZ_WIIManager::poll(LanguageEntry& entry)
{
    // The loop runs over a copy, since a message may lead to add(), which changes mPolled.
    for (const kroslot slot : std::vector(mPolled)) {
        if (QZ_WII* wii = findNative<QZ_WII>(slot)) {
            if (const char* selector = followConnection(*wii))
                entry.send(wii->owner.get(), selector);
        }
        // The remote is looked up again because the message above may have closed it. A set
        // isConnected also implies that `remote` is not null.
        if (QZ_WII* wii = findNative<QZ_WII>(slot); wii && wii->isConnected && wii->remote->isConnected())
            handleEvent(entry, *wii);
    }
}

void closeWiiRemotes()
{
    for (QZ_WII* wii : liveNatives<QZ_WII>())
        delete wii;
}

void stopWiiPolling()
{
    // This goes past instance(), so stopping does not look for Bluetooth or post an error.
    lasting<QZ_WIIManager>().stop();
}

// The remotes that the language has opened, and the poll that tells their WiiMote objects of connections
// and states. All of it is used under the language lock.
#pragma once

#include "lang/io/devices/polling_timer.h"
#include "lang/io/wii/wii_remote.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/memory/rooted.h"

// What a WiiMote holds in its first slot. Deleting it drops the link without a word to the language.
struct QZ_WII final : NativeObject {
    explicit QZ_WII(KroObject* wiiMote) : owner(wiiMote) {}

    void connect();
    // "prDisconnectAction" follows on the main thread, after the primitive has returned.
    void disconnect();

    Rooted owner;
    const std::unique_ptr<WiiRemote> remote{new (std::nothrow) WiiRemote};
    std::string address;
    bool isConnected = false; // as the language was last told
    int searchCount = 0;      // since the last change of that
};

class QZ_WIIManager {
public:
    // The first call posts an error when the machine has no Bluetooth.
    static QZ_WIIManager& instance();

    void start(float milliseconds);
    void stop() { mTimer.stop(); }

    // False when it is already in the poll list.
    bool add(const QZ_WII& wii);
    bool contains(const QZ_WII& wii) const;

private:
    void poll(LanguageEntry& entry);

    // Newest first. They are kept as slots, since any message to the language may close any of them.
    std::vector<kroslot> mPolled;
    PollingTimer mTimer;
};

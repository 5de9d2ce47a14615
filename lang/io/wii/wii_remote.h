// One Wii remote: its switches, the search for it on a thread of its own, and then its link. No call waits.
// It is used under the language lock.
#pragma once

#include "lang/io/wii/wii_protocol.h"
#include "platform/wii/wii_bluetooth.h"

// Where links come from.
struct WiiRadio {
    bool (*isPresent)() = hasBluetooth;
    std::optional<WiiLink> (*find)(const std::string& address, const std::stop_token&) = findWiiRemote;
};

inline WiiRadio gWiiRadio;

class WiiRemote {
public:
    ~WiiRemote() { stopSearch(); }

    // Takes up what a search has found, and exchanges the packets that wait. It notices a lost link.
    void update();

    // True when a search is under way afterwards. An empty address takes any remote.
    bool search(const std::string& address);
    void stopSearch();
    bool isSearching() const { return mSearch != nullptr; }

    bool isConnected() const { return mConnection.has_value(); }
    // False when it was not connected.
    bool disconnect();
    // Only while it is connected.
    const std::string& address() const { return mConnection->link.address; }

    // All zero while it is not connected.
    WiiState state() const { return mConnection ? mConnection->protocol.state() : WiiState{}; }
    void requestStatus();

    // They outlast a connection.
    const WiiSwitches& switches() const { return mSwitches; }
    void setSwitch(bool WiiSwitches::*which, bool on);
    void setLEDs(uint8_t leds);

private:
    struct Search;
    struct Connection {
        WiiLink link;
        WiiProtocol protocol;
    };

    void takeUpSearch();
    bool receivePackets();
    void sendPackets();

    WiiSwitches mSwitches;
    std::shared_ptr<Search> mSearch;
    std::optional<Connection> mConnection;
};

// One conversation with a Wii remote, on bytes alone: packets of any content come in and change the state,
// and the packets to send wait in `outbox`. It follows the public description of the device's reports, and
// has met only a scripted remote.
#pragma once

#include "lang/io/wii/wii_state.h"

#include <deque>
#include <vector>

struct WiiSwitches {
    bool motionSensor = true;
    bool irSensor = false;
    bool expansionPort = false;
    bool vibration = false;
    uint8_t leds = 0; // the first in bit 0
};

class WiiProtocol {
public:
    using Packet = std::vector<uint8_t>;

    explicit WiiProtocol(const WiiSwitches& switches);

    const WiiState& state() const { return mState; }

    void receive(WiiBytes packet);
    void requestStatus();
    // Sends what differs.
    void setSwitches(const WiiSwitches& switches);
    void sendLEDs();

    std::deque<Packet> outbox;

private:
    struct MemoryRequest {
        uint32_t address;
        uint8_t report;
        Packet payload;
    };

    void send(uint8_t report, Packet payload);
    void sendReportingMode();
    void switchCamera();

    void readMemory(uint32_t address, uint8_t size);
    void writeMemory(uint32_t address, const Packet& data);
    void request(MemoryRequest request);
    void finishRequest();

    void receiveStatus(WiiBytes payload);
    void receiveMemory(WiiBytes payload);
    void storeMemory(uint32_t address, WiiBytes data);

    WiiSwitches mSwitches;
    WiiState mState;
    // The remote serves one at a time. The first has been sent.
    std::deque<MemoryRequest> mRequests;
};

/*
 * Turns changes of the switches into output packets and input packets into state, without touching
 * a socket. Plain reports go straight to the outbox, while memory reads and writes pass through a
 * queue in which the front request is in flight and the next is sent only when an answer to it
 * arrives. A status report that shows an expansion coming or going starts a series of such
 * requests, which identify and calibrate it.
 */
#include "lang/io/wii/wii_protocol.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint8_t inputPrefix = 0xA1;
constexpr uint8_t outputPrefix = 0xA2;

enum Report : uint8_t {
    ledReport = 0x11,
    modeReport = 0x12,
    cameraClockReport = 0x13,
    statusRequest = 0x15,
    writeRequest = 0x16,
    readRequest = 0x17,
    cameraPowerReport = 0x1A,
    statusReport = 0x20,
    memoryReport = 0x21,
    acknowledgement = 0x22,
    buttonsData = 0x30,
    motionData = 0x31,
    expansionData = 0x35,
    fullData = 0x37,
};

// Every input report begins with the buttons. The others are offsets in its payload, 0 for what it lacks.
constexpr struct InputLayout {
    uint8_t report;
    // For example, expansionData needs 21 bytes, with motion at 2, no pointer, and the expansion
    // at 5.
    size_t size, motion, pointer, expansion;
} inputLayouts[] = {
    {statusReport, 6},  {memoryReport, 21},           {acknowledgement, 4},     {buttonsData, 2},
    {motionData, 5, 2}, {expansionData, 21, 2, 0, 5}, {fullData, 21, 2, 5, 15},
};

// The high byte chooses between the stored data (0) and the registers (4).
enum Address : uint32_t {
    remoteCalibration = 0x00000016,
    expansionCalibration = 0x04A40020,
    expansionStart = 0x04A400F0,
    expansionIdentity = 0x04A400FA,
    expansionCipher = 0x04A400FB,
    cameraSensitivity1 = 0x04B00000,
    cameraSensitivity2 = 0x04B0001A,
    cameraControl = 0x04B00030,
    cameraFormat = 0x04B00033,
};

constexpr uint8_t vibrationFlag = 0x01;
constexpr uint8_t expansionFlag = 0x02;
constexpr uint8_t enableFlag = 0x04;
constexpr uint8_t memoryBlockSize = 16;
constexpr uint8_t identitySize = 6;
constexpr double fullBattery = 200;

WiiProtocol::Packet addressBytes(uint32_t address)
{
    // The highest byte goes first: 0x04A40020 becomes 04 A4 00 20.
    return {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
}

// A byte of low bits follows each three readings.
WiiMotionCalibration motionCalibrationFrom(WiiBytes data)
{
    return {data[0], data[1], data[2], data[4], data[5], data[6]};
}

WiiExpansion expansionFrom(WiiBytes identity)
{
    // The last two of the six identity bytes tell the kind: 01 01 gives 0x0101, a Classic.
    const int kind = identity[4] << 8 | identity[5];
    return kind == 0x0000   ? WiiExpansion::Nunchuk
           : kind == 0x0101 ? WiiExpansion::Classic
                            : WiiExpansion::Unknown;
}

} // namespace

WiiProtocol::WiiProtocol(const WiiSwitches& switches) : mSwitches(switches)
{
    // This read is sent at once. Camera writes queue behind it, while the reporting mode is no
    // memory request and does not wait.
    readMemory(remoteCalibration, memoryBlockSize);
    if (mSwitches.irSensor)
        switchCamera();
    sendReportingMode();
}

void WiiProtocol::receive(WiiBytes packet)
{
    if (packet.size() < 2 || packet[0] != inputPrefix)
        return;
    const WiiBytes payload = packet.subspan(2);
    const InputLayout* layout = std::ranges::find(inputLayouts, packet[1], &InputLayout::report);
    // Unknown and short packets are dropped whole here, so the fixed offsets below stay inside the
    // payload. A memory report, for one, needs 5 + 16 = 21 bytes.
    if (layout == std::end(inputLayouts) || payload.size() < layout->size)
        return;

    // Bytes 00 08 give 8, which is bit 3, the A button in the state report.
    mState.buttons = uint16_t(payload[0] << 8 | payload[1]);
    if (layout->motion)
        std::ranges::copy(payload.subspan(layout->motion, 3), mState.motion.axes.begin());
    if (layout->pointer)
        mState.readPointer(payload.subspan(layout->pointer).first<5>());
    if (layout->expansion)
        mState.readExpansion(payload.subspan(layout->expansion).first<6>());

    // An acknowledgement names the report it answers. It ends the front request only if both are
    // writes; otherwise the next request would go out too early.
    if (layout->report == statusReport)
        receiveStatus(payload);
    else if (layout->report == memoryReport)
        receiveMemory(payload);
    else if (layout->report == acknowledgement && !mRequests.empty() && payload[2] == writeRequest
             && mRequests.front().report == writeRequest)
        finishRequest();
}

void WiiProtocol::requestStatus()
{
    send(statusRequest, {0});
}

void WiiProtocol::setSwitches(const WiiSwitches& switches)
{
    // The new switches are stored first because the functions called below read mSwitches.
    const WiiSwitches old = std::exchange(mSwitches, switches);
    // Vibration has no report of its own here, so a change of it travels with the lights.
    if (old.leds != switches.leds || old.vibration != switches.vibration)
        sendLEDs();
    if (old.irSensor != switches.irSensor)
        switchCamera();
    if (old.irSensor != switches.irSensor || old.motionSensor != switches.motionSensor
        || old.expansionPort != switches.expansionPort)
        sendReportingMode();
}

void WiiProtocol::sendLEDs()
{
    // The lights sit in the upper four bits: leds 5 gives 0x50, and 0x51 once send() adds
    // vibration.
    send(ledReport, {uint8_t(mSwitches.leds << 4)});
}

// Every report also says whether to vibrate.
void WiiProtocol::send(uint8_t report, Packet payload)
{
    // The payload must not be empty, which is why a status request carries a 0. In memory requests
    // the flag shares the address's first byte. The payload is a copy, so a queued request stays
    // unmarked and gets the flag that holds when it is sent.
    payload[0] |= mSwitches.vibration ? vibrationFlag : 0;
    Packet& packet = outbox.emplace_back(Packet{outputPrefix, report});
    std::ranges::copy(payload, std::back_inserter(packet));
}

void WiiProtocol::sendReportingMode()
{
    // The richest report wins: fullData also carries motion and expansion, and expansionData also
    // carries motion, so nothing switched on is lost.
    const Report mode = mSwitches.irSensor        ? fullData
                        : mSwitches.expansionPort ? expansionData
                        : mSwitches.motionSensor  ? motionData
                                                  : buttonsData;
    send(modeReport, {0, mode});
}

void WiiProtocol::switchCamera()
{
    constexpr uint8_t run = 0x08, basicFormat = 1;
    for (const Report report : {cameraClockReport, cameraPowerReport})
        send(report, {mSwitches.irSensor ? enableFlag : uint8_t(0)});
    if (!mSwitches.irSensor)
        return;
    // These writes are queued, so each waits for the acknowledgement of the one before and the
    // remote gets them in this order.
    writeMemory(cameraControl, {run});
    // The middle one of the console's five levels.
    writeMemory(cameraSensitivity1, {0x02, 0x00, 0x00, 0x71, 0x01, 0x00, 0xAA, 0x00, 0x64});
    writeMemory(cameraSensitivity2, {0x63, 0x03});
    writeMemory(cameraFormat, {basicFormat});
    writeMemory(cameraControl, {run});
}

void WiiProtocol::readMemory(uint32_t address, uint8_t size)
{
    Packet payload = addressBytes(address);
    // The size takes two bytes, high one first. Reading the identity sends 04 A4 00 FA 00 06.
    payload.push_back(0);
    payload.push_back(size);
    request({address, readRequest, payload});
}

void WiiProtocol::writeMemory(uint32_t address, const Packet& data)
{
    Packet payload = addressBytes(address);
    payload.push_back(uint8_t(data.size()));
    // The data field has a fixed length, so short data is filled up with zeros. `data` must not be
    // longer than 16 bytes, as the rest would be cut off while the size byte still counted it.
    for (size_t i = 0; i < memoryBlockSize; ++i)
        payload.push_back(i < data.size() ? data[i] : 0);
    request({address, writeRequest, payload});
}

void WiiProtocol::request(MemoryRequest request)
{
    // An empty queue means that nothing is in flight; otherwise finishRequest() sends this one
    // when its turn comes.
    if (mRequests.empty())
        send(request.report, request.payload);
    mRequests.push_back(std::move(request));
}

void WiiProtocol::finishRequest()
{
    // The queue must not be empty. The answered request was still at its front, and the next one
    // is sent from there without being removed.
    mRequests.pop_front();
    if (!mRequests.empty())
        send(mRequests.front().report, mRequests.front().payload);
}

void WiiProtocol::receiveStatus(WiiBytes payload)
{
    constexpr uint8_t start = 0x55, noCipher = 0;
    // A level of 100 gives 0.5, and levels above 200 are held at 1.
    mState.battery = std::min(payload[5] / fullBattery, 1.0);
    const bool isAttached = payload[2] & expansionFlag;
    // Unknown counts as attached, so repeated status reports do not start the identification again
    // while it is under way.
    if (isAttached == (mState.expansion != WiiExpansion::None))
        return;

    mState.expansion = isAttached ? WiiExpansion::Unknown : WiiExpansion::None;
    if (isAttached) {
        // The two writes come before the reads because they make the expansion answer without
        // encryption.
        writeMemory(expansionStart, {start});
        writeMemory(expansionCipher, {noCipher});
        readMemory(expansionIdentity, identitySize);
        readMemory(expansionCalibration, memoryBlockSize);
    }
    // Plugging and unplugging stop the data reports.
    sendReportingMode();
}

// After the buttons come the size and an error code, the address's low half, and a block of data.
void WiiProtocol::receiveMemory(WiiBytes payload)
{
    if (mRequests.empty() || mRequests.front().report != readRequest)
        return;
    // After an error nothing is stored, but the request still ends, so that those behind it are
    // not held up.
    if (const int errorCode = payload[2] & 0x0F; errorCode == 0)
        storeMemory(mRequests.front().address, payload.subspan(5, memoryBlockSize));
    finishRequest();
}

void WiiProtocol::storeMemory(uint32_t address, WiiBytes data)
{
    if (address == remoteCalibration) {
        mState.calibration = motionCalibrationFrom(data);
    } else if (address == expansionCalibration) {
        mState.nunchukCalibration = motionCalibrationFrom(data);
        std::ranges::copy(data.subspan(8, 6), mState.stickCalibration.begin());
    } else if (mState.expansion != WiiExpansion::None) {
        mState.expansion = expansionFrom(data);
    }
}

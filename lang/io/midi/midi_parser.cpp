/*
 * Cuts a packet into messages by repeated steps, each of which looks at the first byte left and
 * answers how many bytes it used. Status bytes lead to the channel, system or system-exclusive
 * reader, and data bytes continue an open system-exclusive message or else the running status.
 * Finished messages gather in `mMessages` until `parse` hands them over, while the running status
 * and the open bytes stay for the next packet.
 */
#include "lang/io/midi/midi_parser.h"

#include <utility>

namespace {

enum Status : uint8_t {
    noteOff = 0x80,
    noteOn = 0x90,
    pitchBend = 0xE0,
    sysexStart = 0xF0,
    quarterFrame = 0xF1,
    songPosition = 0xF2,
    songSelect = 0xF3,
    sysexEnd = 0xF7,
    timingClock = 0xF8,
    songStart = 0xFA,
    songContinue = 0xFB,
    songStop = 0xFC,
    systemReset = 0xFF,
};

// By the status byte's high four bits, from `noteOff` on.
constexpr struct {
    std::string_view selector;
    // The data bytes that follow the status byte.
    size_t dataSize;
} channelMessages[] = {
    {"doNoteOffAction", 2}, {"doNoteOnAction", 2}, {"doPolyTouchAction", 2}, {"doControlAction", 2},
    {"doProgramAction", 1}, {"doTouchAction", 1},  {"doBendAction", 2},
};

constexpr std::string_view validSysex = "doSysexAction";
constexpr std::string_view invalidSysex = "doInvalidSysexAction";
constexpr std::string_view systemSelector = "doSysrtAction";

bool isStatus(uint8_t byte)
{
    return byte >= noteOff;
}

int fourteenBits(std::span<const uint8_t> data)
{
    // The low seven bits come first: 0x00, 0x40 gives 64 * 128 + 0 = 8192. Needs two bytes.
    return data[1] * 128 + data[0];
}

size_t systemDataSize(uint8_t status)
{
    return status == songPosition ? 2 : status == quarterFrame || status == songSelect ? 1 : 0;
}

// The odd pieces of a time code are the high halves of its fields.
MidiMessage timeCodePiece(uint8_t data)
{
    const int piece = data >> 4, value = data & 0x0F;
    return {"doSMPTEaction", {piece, piece % 2 == 1 && piece < 8 ? value << 4 : value}};
}

} // namespace

std::vector<MidiMessage> MidiParser::parse(Bytes packet)
{
    // Ends because a step uses at least one byte.
    while (!packet.empty())
        packet = packet.subspan(step(packet));
    return std::exchange(mMessages, {});
}

size_t MidiParser::step(Bytes rest)
{
    const uint8_t first = rest[0];
    if (!isStatus(first)) {
        if (sysexIsOpen())
            return collectSysex(rest);
        // With 0x90 running, the bytes 62, 100 make another note-on without a status byte. A
        // running status of 0 means none, and the byte is skipped.
        return mRunningStatus ? readChannelData(mRunningStatus, rest) : 1;
    }
    mRunningStatus = first < sysexStart ? first : 0;
    if (first == sysexStart || first == sysexEnd)
        return collectSysex(rest);
    const Bytes data = rest.subspan(1);
    return 1 + (first < sysexStart ? readChannelData(first, data) : readSystemData(first, data));
}

size_t MidiParser::readChannelData(uint8_t status, Bytes data)
{
    const int kind = status & 0xF0, channel = status & 0x0F;
    // Status 0xB3 gives kind 0xB0 and channel 3, and (0xB0 - 0x80) >> 4 = 3 picks
    // `doControlAction`.
    const auto& [selector, dataSize] = channelMessages[(kind - noteOff) >> 4];
    if (data.size() < dataSize)
        return data.size();

    MidiMessage message{selector, {channel}};
    if (kind == pitchBend)
        message.numbers.push_back(fourteenBits(data));
    else
        message.numbers.insert(message.numbers.end(), data.data(), data.data() + dataSize);
    // A note-on with velocity 0 means note-off: 0x90, 60, 0 becomes `doNoteOffAction` with 0, 60,
    // 0.
    if (kind == noteOn && data[1] == 0)
        message.selector = channelMessages[0].selector;
    mMessages.push_back(std::move(message));
    return dataSize;
}

size_t MidiParser::readSystemData(uint8_t status, Bytes data)
{
    const size_t dataSize = systemDataSize(status);
    if (data.size() < dataSize)
        return data.size();

    const int type = status & 0x0F;
    // A status without a case here yields no message, and just its own byte is used.
    switch (status) {
    case quarterFrame:
        mMessages.push_back(timeCodePiece(data[0]));
        break;
    case songPosition:
        mMessages.push_back({systemSelector, {type, fourteenBits(data)}});
        break;
    case songSelect:
        mMessages.push_back({systemSelector, {type, data[0]}});
        break;
    case timingClock:
    case songStart:
    case songContinue:
    case songStop:
    case systemReset:
        mMessages.push_back({systemSelector, {type}});
        break;
    }
    return dataSize;
}

// A message is open, or the first byte is one that starts or ends one.
size_t MidiParser::collectSysex(Bytes rest)
{
    for (size_t used = 0; used < rest.size();) {
        const uint8_t byte = rest[used++];
        // Taken before the byte is stored, since storing it opens a message.
        const bool wasOpen = sysexIsOpen();
        if (byte == sysexStart) {
            if (wasOpen)
                closeSysex(invalidSysex);
            // `step` does this only for a leading start byte, not for one met further on in the
            // loop.
            mRunningStatus = 0;
        }
        mSysexData.push_back(byte);
        if (byte == sysexEnd) {
            closeSysex(wasOpen ? validSysex : invalidSysex);
            // The rest of the packet goes back to `step`: of F0 01 02 F7 90 3C 40, four bytes are
            // used here and the note-on follows.
            return used;
        }
        if ((isStatus(byte) && byte != sysexStart) || mSysexData.size() >= maxSysexSize) {
            closeSysex(invalidSysex);
            break;
        }
    }
    // Also reached when the packet ends inside a message, which then stays open for the next one.
    return rest.size();
}

void MidiParser::closeSysex(std::string_view selector)
{
    // The bytes include the start and end bytes that were collected. Emptying `mSysexData` is what
    // marks the message as closed.
    mMessages.push_back({.selector = selector, .bytes = std::exchange(mSysexData, {})});
}

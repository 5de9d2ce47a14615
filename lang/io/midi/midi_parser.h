// Turns the packets of one MIDI connection, whatever they hold, into the messages that `MIDIIn` receives.
// Running status and a system-exclusive message carry over from packet to packet; any other message that
// its packet cuts short is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct MidiMessage {
    std::string_view selector;
    std::vector<int> numbers;   // the arguments after the source's ID
    std::vector<uint8_t> bytes; // in their place, for the two system-exclusive selectors
};

class MidiParser {
public:
    // A system-exclusive message that reaches this size is closed as invalid.
    static constexpr size_t maxSysexSize = 16 << 20;

    std::vector<MidiMessage> parse(std::span<const uint8_t> packet);

private:
    using Bytes = std::span<const uint8_t>;

    // These answer how many of the bytes they have used; `step` at least one.
    size_t step(Bytes rest);
    size_t readChannelData(uint8_t status, Bytes data);
    size_t readSystemData(uint8_t status, Bytes data);
    size_t collectSysex(Bytes rest);

    void closeSysex(std::string_view selector);
    bool sysexIsOpen() const { return !mSysexData.empty(); }

    uint8_t mRunningStatus = 0;
    std::vector<uint8_t> mSysexData;
    std::vector<MidiMessage> mMessages;
};

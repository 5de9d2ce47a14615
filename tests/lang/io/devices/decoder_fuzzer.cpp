// The MIDI and Wii decoders take any packets. In the input each follows a byte that gives its size.

#include "lang/io/midi/midi_parser.h"
#include "lang/io/wii/wii_protocol.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiParser midi;
    WiiProtocol wii({.irSensor = true, .expansionPort = true});
    for (std::span rest(data, size); !rest.empty();) {
        const auto bytes = rest.subspan(1, std::min<size_t>(rest[0], rest.size() - 1));
        // A copy of its own shows a read past its end.
        const std::vector<uint8_t> packet(bytes.begin(), bytes.end());
        midi.parse(packet);
        wii.receive(packet);
        rest = rest.subspan(1 + packet.size());
    }
    return 0;
}

/*
 * Feeds raw MIDI packets to the parser and compares the messages that come out, written as one
 * line of text, with what is expected. Each case starts with a new parser, and its packets go
 * through that one in turn, so a status or an unfinished system exclusive message can carry over
 * from packet to packet.
 */
#include "lang/io/midi/midi_parser.h"

#include <gtest/gtest.h>

namespace {

using Packets = std::vector<std::vector<uint8_t>>;

// Numbers follow the selector plainly and raw bytes with a #, so the two cannot be confused.
std::string describe(const Packets& packets)
{
    MidiParser parser;
    std::string text;
    for (const auto& packet : packets) {
        for (const MidiMessage& message : parser.parse(packet)) {
            text += message.selector;
            for (const int number : message.numbers)
                text += " " + std::to_string(number);
            for (const int byte : message.bytes)
                text += " #" + std::to_string(byte);
            text += ";";
        }
    }
    return text;
}

} // namespace

TEST(MidiParser, ReadsPackets)
{
    // Data bytes join low part first: bend 1, 64 is 1 + 64 * 128 = 8193. The time code byte 0x35
    // is piece 3 with 5 shifted up to 80.
    const std::pair<Packets, const char*> cases[] = {
        {{{0x91, 60, 100, 62, 0}, {64, 1}},
         "doNoteOnAction 1 60 100;doNoteOffAction 1 62 0;doNoteOnAction 1 64 1;"},
        {{{0xA2, 1, 2, 0xB3, 7, 9, 0xC4, 5, 6}},
         "doPolyTouchAction 2 1 2;doControlAction 3 7 9;doProgramAction 4 5;doProgramAction 4 6;"},
        {{{0xD0, 3, 0xEF, 1, 64}}, "doTouchAction 0 3;doBendAction 15 8193;"},
        // System messages, wherever they stand.
        {{{0xFE, 0xF2, 1, 2, 0xF3, 9, 0xF1, 0x35, 0xF1, 0x25}},
         "doSysrtAction 2 257;doSysrtAction 3 9;doSMPTEaction 3 80;doSMPTEaction 2 5;"},
        {{{0xC0, 1, 0xF8, 2}}, "doProgramAction 0 1;doSysrtAction 8;"},
        // Cut short, or without a status.
        {{{5, 5}, {0x90, 60}, {0xF2, 1}, {}}, ""},
        {{{0xC0, 1, 0xF0, 1}, {2}, {3, 0xF7, 0xFA}},
         "doProgramAction 0 1;doSysexAction #240 #1 #2 #3 #247;doSysrtAction 10;"},
        {{{0xF0, 1, 0xF0, 2, 0xF7}, {0xF7}},
         "doInvalidSysexAction #240 #1;doSysexAction #240 #2 #247;doInvalidSysexAction #247;"},
        {{{0xF0, 1, 0x90, 60, 100}}, "doInvalidSysexAction #240 #1 #144;"},
    };
    for (const auto& [packets, expected] : cases)
        EXPECT_EQ(describe(packets), expected);
}

TEST(MidiParser, ClosesAnEndlessSystemExclusiveMessage)
{
    // The zeros after 0xF0 are data bytes and no 0xF7 follows; the 100 beyond the limit yield no
    // second message.
    std::vector<uint8_t> packet(MidiParser::maxSysexSize + 100);
    packet[0] = 0xF0;
    const auto messages = MidiParser().parse(packet);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].selector, "doInvalidSysexAction");
    EXPECT_EQ(messages[0].bytes.size(), MidiParser::maxSysexSize);
}

/*
 * Compares what dumpOSC prints for whole, cut and malformed packets with the exact text expected.
 */
#include "server/net/osc_dump.h"
#include "tests/server/support/stepped_server.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

std::string dumped(int mode, const std::string& packet)
{
    // Drops what was printed earlier, so that the result holds this dump alone.
    takePrinted();
    server::dumpOSC(mode, packet);
    return takePrinted();
}

TEST(OscDump, Text)
{
    // Without its last 4 bytes the packet holds half of the 8-byte double, and the dump ends after
    // the 1. It also ends at an unknown tag, whose argument has no known size.
    const std::string cut = parseMessage("/a 1 2.0d");
    const std::pair<std::string, const char*> rows[] = {
        {parseMessage("/b_allocRead 3 a.wav"), "[ \"/b_allocRead\", 3, \"a.wav\" ]\n"},
        {int32Bytes(9) + int32Bytes(5), "[ 9, 5 ]\n"},
        {parseMessage("/a [ 0.5 ] 2.5d"), "[ \"/a\",[ 0.5,], 2.5 ]\n"},
        {message("/a", {Blob{"12345"}, BareTag{'T'}, 1}), "[ \"/a\", DATA[5], !unknown tag 'T' 0x54 ! ]\n"},
        {cut.substr(0, cut.size() - 4), "[ \"/a\", 1, ]\n"},
        {"/unterminated", "[ ]\n"},
        {bundle(-2, {int32Bytes(1), int32Bytes(2)}) + int32Bytes(-4),
         "[ \"#bundle\", -2, \n    [ 1, ],\n    [ 2, ]\n]\n"},
    };
    for (const auto& [packet, text] : rows)
        EXPECT_EQ(dumped(1, packet), text);
}

TEST(OscDump, HexFollowsText)
{
    // Mode 3 adds the bytes to the text of mode 1. With OSC's padding to fours, the size is 8 + 4
    // + 8 + 4 = 24.
    EXPECT_EQ(dumped(3, parseMessage("/hex abcd -1")),
              "[ \"/hex\", \"abcd\", -1 ]\nsize 24\n"
              "   0   2f 68 65 78  00 00 00 00  2c 73 69 00  61 62 63 64   |/hex....,si.abcd|\n"
              "  16   00 00 00 00  ff ff ff ff                             |........|\n\n");
}

} // namespace

// Packets handed straight to the language, which posts what it makes of them.

#include "lang/io/osc/receiving.h"
#include "platform/network/socket.h"
#include "tests/lang/runtime/running_library.h"
#include "tests/server/support/osc.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using test::bundle;
using test::int32Bytes;
using test::parseMessage;

namespace {

class Receiving : public RunningLibrary {
protected:
    void run(const char* code)
    {
        enterLanguageNow(OSAccess::Denied, [&](LanguageEntry&) { evaluate(code); });
    }

    std::string receive(const std::string& packet)
    {
        // An exact block, so that the sanitizer sees a read past its end.
        const std::vector<char> bytes(packet.begin(), packet.end());
        ProcessOSCPacket({bytes, {makeSockAddr(0xC0A80001, 9000)}});
        return posted();
    }
};

} // namespace

TEST_F(Receiving, ConvertsWhatIsThereAndNeverReadsPastTheEnd)
{
    run(R"(["/x", "#bundle"].do { |address| OSCListener(address, { |message| message.print }) })");
    const std::string one = parseMessage("/x 1"), two = parseMessage("/x 2"), x = "/x\0\0"s;
    const std::string forgedPointer = "\x7F\xFA\0\0\0\0\0\x28"s;
    const std::string untagged = "• ERROR: OSC messages must have type tags.  ";
    const std::pair<std::string, std::string> cases[] = {
        {parseMessage("/x word -7 0.5 0.25d"), "['/x', 'word', -7, 0.500000, 0.250000]\n"},
        {test::message("/x", {test::Blob{"abcde"}, test::BareTag{'T'}, 3}),
         "['/x', Int8Array[97, 98, 99, 100, 101], $T, 3]\n"},
        {x + ",c\0\0"s + int32Bytes(0x141), "['/x', $A]\n"},
        {x, "['/x']\n"},
        {x + ",d\0\0"s + forgedPointer, "['/x', (0 / 0)]\n"},
        {x + ",ifsb\0\0\0"s, "['/x', 0, 0.000000, '', Int8Array[]]\n"},
        {x + ",si\0abcd"s, "['/x', '', 0]\n"},
        {x + ",bi\0"s + int32Bytes(-4) + int32Bytes(5), "['/x', Int8Array[], 0]\n"},
        {x + ",bi\0"s + int32Bytes(8) + int32Bytes(5), "['/x', Int8Array[], 0]\n"},
        {x + int32Bytes(5), untagged + "/x\n['/x']\n"},
        {"/x", ""},
        {"#bundle\0\0\0\0\0"s, ""},
        {bundle(1, {one, two}), "['/x', 1]\n['/x', 2]\n"},
        {bundle(1, {one, "/abc", two}), "['/x', 1]\n['/x', 2]\n"},
        {bundle(1, {one, "", two}), "['/x', 1]\n"},
        {bundle(1, {one}) + int32Bytes(16) + two, "['/x', 1]\n"},
        {bundle(1, {one}) + int32Bytes(-8) + two, "['/x', 1]\n"},
        {bundle(1, {bundle(int64_t{','} << 56, {one})}), untagged + "#bundle\n['#bundle']\n"},
    };
    for (const auto& [packet, expected] : cases)
        EXPECT_EQ(receive(packet), expected) << testing::PrintToString(packet);
}

TEST_F(Receiving, TakesABundleOfThousandsOfMessagesAndNamesItsSender)
{
    run(R"(n = 0; OSCListener('/x', { |message, time, sender| n = n + 1; if (n == 8000) { sender.postln } }))");
    EXPECT_EQ(receive(bundle(1, std::vector(8000, "/x\0\0"s))), "NetAddr(192.168.0.1, 9000)\n");
}

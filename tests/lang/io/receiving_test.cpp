// Packets handed straight to the language, which posts what it makes of them.

#include "lang/io/osc/receiving.h"
#include "lang/runtime/post/repeated_posts.h"
#include "platform/network/socket.h"
#include "tests/lang/runtime/running_library.h"
#include "tests/server/support/osc.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using test::bundle;
using test::int32Bytes;
using test::parseMessage;

namespace {

// Each test gets its own listeners through run(), hands raw bytes to ProcessOSCPacket, and
// compares the text that posted() then returns.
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
        // The sender is passed as a number and a port, and shows up in the expected texts as
        // dotted address and port.
        ProcessOSCPacket({bytes, {makeSockAddr(0xC0A80001, 9000)}});
        // Each case is the first of its kind.
        postDueRepeats(std::chrono::steady_clock::now() + std::chrono::minutes(1));
        // Takes the text posted since the last call, so that no case sees the output of the one
        // before.
        return posted();
    }
};

} // namespace

TEST_F(Receiving, ConvertsWhatIsThereAndNeverReadsPastTheEnd)
{
    // The listener on "#bundle" is there for the last case, where a bundle inside a bundle arrives
    // as a message with that address.
    run(R"(["/x", "#bundle"].do { |address| OSCListener(address, { |message| message.print }) })");
    const std::string one = parseMessage("/x 1"), two = parseMessage("/x 2"), x = "/x\0\0"s;
    // Read as a big-endian double these bytes are a NaN, so the listener has to print (0 / 0) and
    // not treat the bits as an object.
    const std::string forgedPointer = "\x7F\xFA\0\0\0\0\0\x28"s;
    const std::string untagged = "• ERROR: OSC messages must have type tags.  ";
    const std::string from = " from 192.168.0.1:9000";
    // What ends before its tags do would reach the listeners with values that nobody sent.
    const std::string cut =
        "• ERROR: The OSC message /x" + from + " ends before its arguments do, and was dropped.\n";
    // The blob sizes -4 and 8 both fail, since only 4 bytes follow them. In a bundle, an element
    // that is merely malformed ("/abc" has no terminator) is skipped and the next one still
    // arrives, while a size of 0, a negative one or one past the end (16 for a message of 12
    // bytes) ends the bundle there.
    const std::pair<std::string, std::string> cases[] = {
        {parseMessage("/x word -7 0.5 0.25d"), "['/x', 'word', -7, 0.500000, 0.250000]\n"},
        {test::message("/x", {test::Blob{"abcde"}, test::BareTag{'T'}, 3}),
         "['/x', Int8Array[97, 98, 99, 100, 101], $T, 3]\n"},
        {x + ",c\0\0"s + int32Bytes(0x141), "['/x', $A]\n"},
        {x, "['/x']\n"},
        {x + ",d\0\0"s + forgedPointer, "['/x', (0 / 0)]\n"},
        {x + ",ifsb\0\0\0"s, cut},
        {x + ",ii\0"s + int32Bytes(7), cut},
        {x + ",si\0abcd"s, cut},
        {x + ",bi\0"s + int32Bytes(-4) + int32Bytes(5), cut},
        {x + ",bi\0"s + int32Bytes(8) + int32Bytes(5), cut},
        {bundle(1, {one, x + ",i\0\0"s, two}), cut + "['/x', 1]\n['/x', 2]\n"},
        {x + int32Bytes(5), untagged + "/x" + from + "\n['/x']\n"},
        {"/x", ""},
        {"#bundle\0\0\0\0\0"s, ""},
        {bundle(1, {one, two}), "['/x', 1]\n['/x', 2]\n"},
        {bundle(1, {one, "/abc", two}), "['/x', 1]\n['/x', 2]\n"},
        {bundle(1, {one, "", two}), "['/x', 1]\n"},
        {bundle(1, {one}) + int32Bytes(16) + two, "['/x', 1]\n"},
        {bundle(1, {one}) + int32Bytes(-8) + two, "['/x', 1]\n"},
        {bundle(1, {bundle(int64_t{','} << 56, {one})}), untagged + "#bundle" + from + "\n['#bundle']\n"},
    };
    for (const auto& [packet, expected] : cases)
        EXPECT_EQ(receive(packet), expected) << testing::PrintToString(packet);
}

TEST_F(Receiving, TakesABundleOfThousandsOfMessagesAndNamesItsSender)
{
    // The sender is posted only when the count reaches 8000, so a single lost message would leave
    // the output empty.
    run(R"(n = 0; OSCListener('/x', { |message, time, sender| n = n + 1; if (n == 8000) { sender.postln } }))");
    // Each element takes 8 bytes, 4 of size and 4 of address, so the bundle has 16 + 8000 * 8 =
    // 64016 bytes, near the limit of a UDP datagram.
    EXPECT_EQ(receive(bundle(1, std::vector(8000, "/x\0\0"s))), "NetAddr(192.168.0.1, 9000)\n");
}

TEST_F(Receiving, ARepeatedRefusalIsPostedOnceAndThenCounted)
{
    const std::string cut = "/x\0\0,i\0\0"s;
    // The first refusal is posted at once and the other 99 are held back as repeats.
    for (int i = 0; i < 100; ++i)
        ProcessOSCPacket({std::vector<char>(cut.begin(), cut.end()), {makeSockAddr(0xC0A80001, 9000)}});
    EXPECT_EQ(
        posted(),
        "• ERROR: The OSC message /x from 192.168.0.1:9000 ends before its arguments do, and was dropped.\n");
    // Passing a time one second ahead makes the repeats due without a wait.
    postDueRepeats(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    EXPECT_EQ(posted(),
              "• ERROR: The OSC message /x from 192.168.0.1:9000 ends before its arguments do, and was "
              "dropped. (99 more times)\n");
}

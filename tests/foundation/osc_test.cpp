/*
 * Checks the OSC writer and reader byte by byte, and then against the command line tools of
 * another implementation. Packets are compared as views that include their null bytes, and the
 * reader is fed literals or a tool's output. Neither view owns its bytes, so the packet or text
 * behind it must outlive it.
 */
#include "foundation/osc/osc_reader.h"
#include "foundation/osc/osc_writer.h"
#include "tests/support/process.h"

#include <gmock/gmock.h>

using namespace std::literals;
using testing::HasSubstr;

namespace {

std::string_view bytesOf(const OscWriter& packet)
{
    return {packet.data(), packet.size()};
}

qz_msg_iter readerOf(std::string_view arguments)
{
    return {int(arguments.size()), arguments.data()};
}

TEST(OscWriter, PadsStringsAndBlobs)
{
    qzpacket<64> packet;
    packet.adds("four");
    packet.adds("abc");
    packet.adds("");
    packet.adds_slpre("s_new");
    packet.addb("12345", 5);
    packet.addb(nullptr, 0);
    // A string takes a null and then fills up to four bytes, so "four" takes eight and "abc" four.
    // The literal is split because \5 would otherwise take the digits after it into the escape.
    EXPECT_EQ(bytesOf(packet), "four\0\0\0\0abc\0\0\0\0\0/s_new\0\0\0\0\0\5"
                               "12345\0\0\0\0\0\0\0"sv);
    EXPECT_FALSE(packet.overflowed());
}

TEST(OscWriter, SizesTheMessagesOfABundle)
{
    qzpacket<> packet;
    packet.OpenBundle(1);
    packet.StartMsg();
    packet.adds("/a");
    // The count includes the comma that opens the tags: ",id" makes 3.
    packet.ReserveTags(3);
    packet.PutTag('i');
    packet.addi(-2);
    packet.PutTag('d');
    packet.addd(1);
    packet.EndMsg();
    packet.FinishBundle();
    // The size, 0x14 or 20, is 4 for the address, 4 for the tags, 4 for the integer and 8 for the
    // double.
    EXPECT_EQ(bytesOf(packet),
              "#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x14/a\0\0,id\0\xFF\xFF\xFF\xFE\x3F\xF0\0\0\0\0\0\0"sv);
}

TEST(OscWriter, DropsWhatDoesNotFitAndStaysInsideItsBuffer)
{
    std::string memory(32, '.');
    OscWriter packet(memory.data(), 20);
    packet.OpenBundle(1);
    packet.addd(1);
    // Rounded up to four this size wraps to 0, and with its length word the blob would seem to fit
    // the four bytes left.
    packet.addb("", SIZE_MAX - 2);
    EXPECT_TRUE(packet.overflowed());
    // An overflow does not close the packet: these four bytes still fill it exactly to 20.
    packet.adds("end");
    packet.StartMsg();
    packet.ReserveTags(2);
    packet.PutTag('i');
    packet.EndMsg();
    EXPECT_EQ(memory.substr(16), "end\0............"sv);
}

TEST(OscReader, ConvertsNumbersAndKeepsInStep)
{
    auto reader = readerOf(",ifdbschi\0\0\0"
                           "\0\0\0\3\x40\x20\0\0\xC0\x0C\0\0\0\0\0\0\0\0\0\1x\0\0\0hi\0\0\0\0\0z"
                           "\0\0\0\0\0\0\0\x2A\0\0\0\7"sv);
    // Asking a number for a string gives the default and stays there, so the next getter still
    // reads the 3.
    EXPECT_STREQ(reader.gets("default"), "default");
    EXPECT_EQ(reader.getf(), 3);
    EXPECT_EQ(reader.geti(), 2);
    EXPECT_EQ(reader.geti(), -3);
    EXPECT_EQ(reader.getbsize(), 1);
    // Asking a blob for a number gives the default but moves past it, so the string comes next.
    EXPECT_EQ(reader.geti(9), 9);
    EXPECT_STREQ(reader.gets(), "hi");
    EXPECT_EQ(reader.getc(), 'z');
    EXPECT_EQ(reader.geti(5), 5);
    EXPECT_EQ(reader.getd(), 7);
    // Past the last argument the answer is null, not the default.
    EXPECT_EQ(reader.gets("default"), nullptr);
    EXPECT_FALSE(reader.malformed);
}

TEST(OscReader, AssumesTheGettersTypeWithoutTags)
{
    auto reader = readerOf("\0\0\0\5name\0\0\0\0\x3F\x80\0\0\0\0\0\2ab\0\0"sv);
    EXPECT_EQ(reader.geti(), 5);
    EXPECT_STREQ(reader.gets(), "name");
    EXPECT_EQ(reader.getf(), 1);
    char blob[3] = {};
    // One byte is too little for this blob of two, so it stays unread and the second call gets it.
    reader.getb(blob, 1);
    reader.getb(blob, 2);
    EXPECT_STREQ(blob, "ab");
    EXPECT_EQ(reader.remain(), 0);
}

TEST(OscReader, HasNothingLeftFromACutArgumentOrTheLastTagOn)
{
    // Among these are tags without an end, a string without a null, a blob of size -4, one of 9
    // with 4 bytes left, and an empty tag list with bytes behind it. None may yield the 1 that
    // follows.
    for (const auto arguments :
         {""sv, ",iii"sv, ",i\0\0\0\1"sv, ",di\0\0\0\0\1"sv, ",si\0abcdefgh"sv,
          ",bi\0\xFF\xFF\xFF\xFC\0\0\0\1"sv, ",bi\0\0\0\0\x09\0\0\0\1"sv, ",\0\0\0\0\0\0\1"sv}) {
        auto reader = readerOf(arguments);
        EXPECT_EQ(reader.geti(-1), -1);
        EXPECT_EQ(reader.remain(), 0) << testing::PrintToString(arguments);
        EXPECT_EQ(reader.geti(-1), -1);
    }
}

TEST(OscPeers, OscdumpReadsOurPackets)
{
    qzpacket<> packet;
    packet.adds("/ours");
    packet.ReserveTags(5);
    for (const char tag : "ifsd"sv)
        packet.PutTag(tag);
    packet.addi(-7);
    packet.addf(0.5);
    packet.adds("text");
    packet.addd(2.25);

    test::Process dump({"oscdump", "-L", "7001"});
    // A datagram sent before the tool listens is lost, so the packet is sent again until a line
    // appears.
    ASSERT_TRUE(test::waitUntil([&] {
        test::run({"bash", "-c", "cat >/dev/udp/127.0.0.1/7001"}, bytesOf(packet));
        return dump.output().ends_with('\n');
    }));
    EXPECT_THAT(dump.output(), HasSubstr("/ours ifsd -7 0.500000 \"text\" 2.250000"));
}

TEST(OscPeers, WeReadOscsendsPackets)
{
    const std::string packet =
        test::run({"oscsend", "-", "/theirs", "iThsd", "-7", "5", "text", "2.25"}).output;
    // The reader starts at the tags, behind the address and its padding. The T takes no argument
    // bytes, but it still has a tag to skip.
    auto reader = readerOf(std::string_view(packet).substr(oscPaddedStringSize(std::strlen("/theirs"))));
    EXPECT_EQ(reader.geti(), -7);
    reader.skip();
    reader.skip();
    EXPECT_STREQ(reader.gets(), "text");
    EXPECT_EQ(reader.getd(), 2.25);
}

} // namespace

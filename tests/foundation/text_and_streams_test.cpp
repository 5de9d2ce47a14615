/*
 * Checks text handling and byte streams at their limits: what is escaped, cut, refused or padded
 * when input is malformed, too long or at its end. The stream tests write known values and read
 * them back, from memory with a fixed end and from a temporary file.
 */
#include "foundation/files/file_descriptor.h"
#include "foundation/streams/io_stream.h"
#include "foundation/streams/string_buffer.h"
#include "foundation/streams/string_parser.h"
#include "foundation/streams/utf8.h"

#include <gmock/gmock.h>

using namespace std::literals;
using testing::ElementsAre;

namespace {

std::vector<std::string> tokensOf(const std::string& text)
{
    std::vector<std::string> tokens;
    QZ_StringParser parser(text.c_str(), ':');
    while (const char* token = parser.NextToken())
        tokens.push_back(token);
    return tokens;
}

TEST(PrintableText, EscapesWhatWouldSteerATerminalOrIsNoCharacter)
{
    // The `sv` suffix keeps the zero byte, at which a plain literal would end. Tab, newline and
    // valid UTF-8 pass through; a carriage return, an overlong form, a surrogate and a cut-off
    // sequence are escaped byte by byte.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"tab\t, line\n, \xC3\xA9 and \xE2\x82\xAC", "tab\t, line\n, \xC3\xA9 and \xE2\x82\xAC"},
        {"/x\x1b[2J\x1b[31m", "/x\\x1b[2J\\x1b[31m"},
        {"\r\x7f\x01"sv, "\\x0d\\x7f\\x01"},
        {"\xC2\x9B"
         "1m",
         "\\xc2\\x9b"
         "1m"}, // the control that some terminals take as an escape
        {"\xFF\xC0\xAF \xED\xA0\x80 \xC3", "\\xff\\xc0\\xaf \\xed\\xa0\\x80 \\xc3"},
        {"a\0b"sv, "a\\x00b"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(printableText(text), shown) << text;

    // Seven bytes hold six characters and the terminator. After `ab` the four of the escape just
    // fit; after `abc` they do not, and the escape is left out whole.
    char buffer[7];
    printableText("ab\x1b"
                  "c",
                  buffer);
    EXPECT_STREQ(buffer, "ab\\x1b");
    printableText("abc\x1b"
                  "d",
                  buffer);
    EXPECT_STREQ(buffer, "abc");
}

TEST(StringParser, KeepsEmptyTokensAndCutsLongOnes)
{
    EXPECT_THAT(tokensOf(""), ElementsAre());
    EXPECT_THAT(tokensOf(":a:b:"), ElementsAre("", "a", "b", ""));
    EXPECT_THAT(tokensOf(std::string(300, 'x') + ":y"), ElementsAre(std::string(255, 'x'), "y"));
}

TEST(StringBuffer, GrowsInStepsAndFormatsPastItsEnd)
{
    const std::string text(256, 'x');
    QZ_StringBuffer buffer;
    buffer.append(text.c_str());
    EXPECT_EQ(buffer.room(), 0);
    // The first 256 characters fill the buffer exactly; one more adds 256, of which 255 remain.
    buffer.append('!');
    EXPECT_EQ(buffer.room(), 255);
    buffer.appendf("%s%d", text.c_str(), 7);
    EXPECT_THROW(buffer.growBy(SIZE_MAX), std::runtime_error);
    EXPECT_EQ(QZ_StringBuffer(buffer).view(), text + '!' + text + '7');
}

TEST(IOStream, MemoryHoldsBothByteOrdersAndHasAnEnd)
{
    std::string memory(22, '.');
    QZ_IOStream<char*> out(memory.data(), memory.data() + memory.size());
    // The length takes one byte, so 256 is refused, and the position stays at the start for the
    // writes below, which fill all 22 bytes.
    EXPECT_THROW(out.writeSymbol(std::string(256, 'x').c_str()), std::runtime_error);
    out.writeInt16_be(-2);
    out.writeInt32_be(0x01020304);
    out.writeInt32_le(0x01020304);
    out.writeDouble_be(1);
    out.writeSymbol("xyz");
    EXPECT_THROW(out.writeInt8(0), std::runtime_error);
    EXPECT_EQ(memory, "\xFF\xFE\1\2\3\4\4\3\2\1\x3F\xF0\0\0\0\0\0\0\3xyz"sv);

    QZ_IOStream<char*> in(memory.data(), memory.data() + memory.size() - 1);
    EXPECT_EQ(in.readInt16_be(), -2);
    // The second four bytes mirror the first, so both reads agree whichever argument is evaluated
    // first.
    EXPECT_EQ(in.readInt32_be(), in.readInt32_le());
    EXPECT_EQ(in.readDouble_be(), 1);
    char name[256];
    EXPECT_THROW(in.readSymbol(name), std::runtime_error);
}

TEST(IOStream, FileReadsOnesPastItsEnd)
{
    const OwnedFile file(std::tmpfile());
    QZ_IOStream<FILE*> stream(file.get());
    stream.writeFloat_le(0.5);
    stream.writeInt16_be(0x0102);
    std::rewind(file.get());
    EXPECT_EQ(stream.readFloat_le(), 0.5);
    // Two bytes are left, 01 and 02; each one read past the end is FF.
    EXPECT_EQ(stream.readInt32_be(), 0x0102FFFF);
}

} // namespace

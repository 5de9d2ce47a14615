/*
 * Turns OSC messages and bundles into byte strings and messages back into words, so that tests can
 * write and compare both as text. An `Argument` holds its tag and its data already encoded and
 * padded, so `message` only has to string them together. `describe` goes the other way, reading
 * one argument per tag until no data remains.
 */
#include "tests/server/support/osc.h"

#include "platform/host_clock.h"
#include "server/commands/packet.h"

#include <cmath>
#include <sstream>

namespace test {
namespace {

template <class T>
std::string bigEndian(T value)
{
    // Parentheses, because braces would make a string of two characters.
    std::string bytes(sizeof value, 0);
    storeBigEndian(bytes.data(), value);
    return bytes;
}

std::string padded(std::string text)
{
    text.resize(oscPaddedStringSize(text.size()));
    return text;
}

// Gives "440" as an int, "440.0" as a float and "440.0d" as a double.
Argument parseArgument(const std::string& word)
{
    if (word == "[" || word == "]")
        return BareTag{word[0]};
    char* end;
    const double number = std::strtod(word.c_str(), &end);
    const std::string_view suffix = end;
    const bool hasPoint = word.find('.') != std::string::npos;
    // With nothing parsed or something left over, the word is a string: so "c2", and also "440d",
    // which has no point.
    if (end == word.c_str() || !(suffix.empty() || (hasPoint && suffix == "d")))
        return word;
    if (!hasPoint)
        return static_cast<int32_t>(number);
    return suffix.empty() ? Argument(static_cast<float>(number)) : Argument(number);
}

std::string describeNumber(double value)
{
    // The stream writes 440.0 as "440", which would look like an int, hence the ".0". From 1e6 on
    // it writes whole numbers with an exponent, as in "1e+06".
    std::ostringstream text;
    text << value;
    return text.str() + (value == std::floor(value) && std::abs(value) < 1e6 ? ".0" : "");
}

std::string describeArgument(qz_msg_iter& arguments)
{
    switch (arguments.nextTag()) {
    case 'i':
        return std::to_string(arguments.geti());
    case 'f':
        return describeNumber(arguments.getf());
    case 'd':
        return describeNumber(arguments.getd()) + "d";
    case 's': {
        const char* text = arguments.gets();
        return text ? text : "";
    }
    default:
        // Moves past the argument, since the caller's loop goes on while data remains.
        arguments.skip();
        return "?";
    }
}

} // namespace

Argument::Argument(int32_t value) : tag('i'), data(bigEndian(value)) {}
Argument::Argument(float value) : tag('f'), data(bigEndian(value)) {}
Argument::Argument(double value) : tag('d'), data(bigEndian(value)) {}
Argument::Argument(const char* text) : tag('s'), data(padded(text)) {}

Argument::Argument(const Blob& blob) : tag('b'), data(int32Bytes(int32_t(blob.bytes.size())) + blob.bytes)
{
    // The size in front leaves out the padding: 5 bytes give 4 + 5 = 9, filled with zeros to 12.
    data.resize(roundUpTo(data.size(), 4));
}

std::string message(const std::string& address, const std::vector<Argument>& arguments)
{
    std::string tags = ",";
    std::string data;
    for (const Argument& argument : arguments) {
        tags += argument.tag;
        data += argument.data;
    }
    return padded(address) + padded(tags) + data;
}

std::string parseMessage(std::string_view words)
{
    std::istringstream stream{std::string(words)};
    std::string address;
    stream >> address;
    std::vector<Argument> arguments;
    for (std::string word; stream >> word;)
        arguments.push_back(parseArgument(word));
    return message(address, arguments);
}

std::string bundle(int64_t time, const std::vector<std::string>& elements)
{
    std::string packet = padded("#bundle") + bigEndian(time);
    for (const std::string& element : elements)
        packet += int32Bytes(int32_t(element.size())) + element;
    return packet;
}

int64_t oscTime(double seconds)
{
    // Our era lies past 2^31 seconds, beyond a signed 64-bit time, so the value goes through
    // unsigned and comes out negative.
    return static_cast<int64_t>(static_cast<uint64_t>(seconds * oscUnitsPerSecond));
}

std::string int32Bytes(int32_t value)
{
    return bigEndian(value);
}

std::string describe(std::string_view packet)
{
    auto parsed = server::ParseMessage(packet);
    if (!parsed)
        return "<malformed>";
    qz_msg_iter& arguments = parsed->arguments;
    std::string words = parsed->address;
    while (arguments.remain())
        words += " " + describeArgument(arguments);
    // A tag left unread counts as malformed, and so do bytes left over after the last argument.
    const bool endsCleanly =
        !arguments.malformed && !arguments.nextTag() && arguments.readPos == arguments.endPos;
    return endsCleanly ? words : words + " <malformed>";
}

} // namespace test

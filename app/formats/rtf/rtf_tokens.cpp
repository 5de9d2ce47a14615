/*
 * Cuts the input from front to back, one token per call of `next`. Every reader consumes through
 * `take`, which clamps to what is left, so input that is cut short ends in an end token. Words are
 * views into the caller's bytes, which must outlive them.
 */
#include "app/formats/rtf/rtf_tokens.h"

#include <algorithm>
#include <charconv>

namespace {

using Kind = RtfToken::Kind;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

RtfToken byteToken(char byte)
{
    return {.kind = Kind::byte, .byte = byte};
}

} // namespace

RtfToken RtfTokens::next()
{
    // Bare line breaks are no text in RTF. With nothing else left, the search gives npos and takes
    // the rest.
    take(mRest.find_first_not_of("\r\n"));
    if (mRest.empty())
        return {};
    switch (const char c = take(1)[0]) {
    case '{':
        return {Kind::open};
    case '}':
        return {Kind::close};
    case '\\':
        return readControl();
    default:
        return byteToken(c);
    }
}

RtfToken RtfTokens::readControl()
{
    if (mRest.empty())
        return {};
    if (isLetter(mRest[0]))
        return readWord();
    const std::string_view symbol = take(1);
    if (symbol == "'")
        return readHexByte();
    if (symbol.find_first_of("\\{}\t") == 0)
        return byteToken(symbol[0]);
    return {Kind::word, symbol};
}

RtfToken RtfTokens::readWord()
{
    const std::string_view word = take(std::ranges::find_if_not(mRest, isLetter) - mRest.begin());
    const std::optional<int> parameter = readParameter();
    // One blank ends a control word and belongs to it; a second one is text.
    if (mRest.starts_with(' '))
        take(1);
    // Raw data follows, whose braces and backslashes must not be read as tokens.
    if (word == "bin")
        take(std::max(parameter.value_or(0), 0));
    return {Kind::word, word, parameter};
}

RtfToken RtfTokens::readHexByte()
{
    constexpr int hexadecimal = 16;
    const std::string_view digits = mRest.substr(0, 2);
    // Stays when no hex digit follows, and then nothing is taken. `\'e9` gives byte 233.
    unsigned value = '?';
    take(std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal).ptr
         - digits.data());
    return byteToken(char(value));
}

// A number too large for an int reads as 0.
std::optional<int> RtfTokens::readParameter()
{
    int value = 0;
    const char* end = std::from_chars(mRest.data(), mRest.data() + mRest.size(), value).ptr;
    if (take(end - mRest.data()).empty())
        return std::nullopt;
    return value;
}

std::string_view RtfTokens::take(size_t count)
{
    const std::string_view taken = mRest.substr(0, count);
    mRest.remove_prefix(taken.size());
    return taken;
}

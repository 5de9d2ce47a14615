/*
 * Recognizes UTF-8 characters by a table of byte ranges and rewrites text for display on that
 * basis. `writePrintable` cuts the text into pieces and hands each, unchanged or escaped, to a
 * callback; the two `printableText` functions supply callbacks that append to a string or fill a
 * bounded buffer.
 */
#include "foundation/streams/utf8.h"

#include <cstdint>
#include <cstdio>

namespace {

struct ByteRange {
    uint8_t low, high;

    bool contains(char byte) const
    {
        // Where char is signed, a byte such as 0xC3 is negative and would miss every range without
        // the cast.
        return static_cast<uint8_t>(byte) >= low && static_cast<uint8_t>(byte) <= high;
    }
};

constexpr ByteRange continuation{0x80, 0xBF};

// The well-formed sequences. The narrow second bytes rule out overlong forms, surrogates and codes
// past U+10FFFF.
constexpr struct SequenceForm {
    ByteRange first, second;
    size_t length;
} forms[] = {
    {{0x00, 0x7F}, {}, 1},           {{0xC2, 0xDF}, continuation, 2}, {{0xE0, 0xE0}, {0xA0, 0xBF}, 3},
    {{0xE1, 0xEC}, continuation, 3}, {{0xED, 0xED}, {0x80, 0x9F}, 3}, {{0xEE, 0xEF}, continuation, 3},
    {{0xF0, 0xF0}, {0x90, 0xBF}, 4}, {{0xF1, 0xF3}, continuation, 4}, {{0xF4, 0xF4}, {0x80, 0x8F}, 4},
};

// Those of C0 and C1, and delete; a terminal acts on each.
bool isControl(std::string_view character)
{
    const auto first = static_cast<uint8_t>(character[0]);
    if (character.size() == 1)
        return (first < 0x20 && first != '\t' && first != '\n') || first == 0x7F;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F.
    return first == 0xC2 && static_cast<uint8_t>(character[1]) < 0xA0;
}

// Hands `write` the printable text a piece at a time.
template <typename Write>
void writePrintable(std::string_view text, Write write)
{
    for (std::string_view rest = text; !rest.empty();) {
        const size_t length = utf8CharacterLength(rest);
        const bool whole = length != 0 && length <= rest.size();
        // A bad byte is passed over alone, so that what follows gets its own chance: C3 41 becomes
        // \xc3 and then A. A character cut off by the end of the text is escaped in the same way.
        const std::string_view piece = rest.substr(0, whole ? length : 1);
        if (whole && !isControl(piece)) {
            write(piece);
        } else {
            for (const char byte : piece) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<uint8_t>(byte));
                write(std::string_view(escaped, 4));
            }
        }
        rest.remove_prefix(piece.size());
    }
}

} // namespace

// `bytes` must not be empty, as the first one is read unconditionally.
size_t utf8CharacterLength(std::string_view bytes)
{
    for (const SequenceForm& form : forms) {
        if (!form.first.contains(bytes[0]))
            continue;
        // Only bytes that are present are checked: E2 82 gives 3 although one is missing, while E0
        // 80 gives 0.
        for (size_t i = 1; i < form.length && i < bytes.size(); ++i)
            if (!(i == 1 ? form.second : continuation).contains(bytes[i]))
                return 0;
        return form.length;
    }
    return 0;
}

std::string printableText(std::string_view text)
{
    std::string printable;
    writePrintable(text, [&](std::string_view piece) { printable += piece; });
    return printable;
}

void printableText(std::string_view text, std::span<char> out)
{
    if (out.empty())
        return;
    size_t used = 0;
    bool full = false; // nothing goes after a piece that was left out
    writePrintable(text, [&](std::string_view piece) {
        // The >= keeps a byte for the terminator: a buffer of 4 holds three letters but no escape,
        // which is left out whole instead of being cut.
        full = full || used + piece.size() >= out.size();
        if (!full)
            used += piece.copy(out.data() + used, piece.size());
    });
    out[used] = 0;
}

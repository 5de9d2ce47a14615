#include "lang/runtime/post/post_text_decoder.h"

#include "lang/runtime/post/post.h"

#include <cstdint>
#include <utility>

namespace {

constexpr std::string_view bullet = "\u2022";
constexpr std::string_view replacementCharacter = "\uFFFD";

struct ByteRange {
    uint8_t low, high;

    bool contains(char byte) const
    {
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

// The length of the character that the bytes begin, which may exceed them; 0 when they begin none.
size_t characterLength(std::string_view bytes)
{
    for (const SequenceForm& form : forms) {
        if (!form.first.contains(bytes[0]))
            continue;
        for (size_t i = 1; i < form.length && i < bytes.size(); ++i)
            if (!(i == 1 ? form.second : continuation).contains(bytes[i]))
                return 0;
        return form.length;
    }
    return 0;
}

} // namespace

std::string PostTextDecoder::decode(std::string_view bytes)
{
    const std::string input = std::exchange(mUnfinished, {}).append(bytes);
    std::string text;
    for (std::string_view rest = input; !rest.empty();) {
        const size_t length = characterLength(rest);
        if (length > rest.size()) {
            mUnfinished = rest;
            break;
        }
        if (length == 0)
            text += rest[0] == postErrorMarker ? bullet : replacementCharacter;
        else
            text += rest[0] == '\r' ? "\n" : rest.substr(0, length);
        rest.remove_prefix(std::max<size_t>(length, 1));
    }
    return text;
}

/*
 * Splits posted bytes into whole characters; one that a call ends in the middle of is held back
 * for the next call.
 */
#include "lang/runtime/post/post_text_decoder.h"

#include "foundation/streams/utf8.h"
#include "lang/runtime/post/post.h"

#include <utility>

namespace {

constexpr std::string_view bullet = "\u2022";
constexpr std::string_view replacementCharacter = "\uFFFD";

} // namespace

std::string PostTextDecoder::decode(std::string_view bytes)
{
    // The bytes held back go first: E2 80 at the end of one call and A2 at the start of the next
    // give one bullet.
    const std::string input = std::exchange(mUnfinished, {}).append(bytes);
    std::string text;
    for (std::string_view rest = input; !rest.empty();) {
        const size_t length = utf8CharacterLength(rest);
        if (length > rest.size()) {
            mUnfinished = rest;
            break;
        }
        if (length == 0)
            text += rest[0] == postErrorMarker ? bullet : replacementCharacter;
        else
            text += rest[0] == '\r' ? "\n" : rest.substr(0, length);
        // A stray byte has length 0, but one byte must still go, or the loop would not end.
        rest.remove_prefix(std::max<size_t>(length, 1));
    }
    return text;
}

/*
 * Views the slot through Argument::asText, so that Symbols and Strings are handled alike, and
 * copies out no more than the buffer's limit.
 */
#include "lang/runtime/core_primitives/slot_text_access.h"

#include "lang/runtime/interpreter/argument.h"

#include <algorithm>

int slotStrLen(kroslot slot)
{
    const std::optional<std::string_view> text = Argument(slot).asText();
    return text ? int(text->size()) : -1;
}

int slotStrVal(kroslot slot, char* buffer, int bufferSize)
{
    const std::optional<std::string_view> text = Argument(slot).asText();
    if (!text)
        return primWrongType;
    // `copy` answers how many characters it wrote, which is where the NUL goes: "hello" with a
    // size of 4 leaves "hel". A size of 0 writes nothing and still gives primOk.
    if (bufferSize > 0)
        buffer[text->copy(buffer, bufferSize - 1)] = '\0';
    return primOk;
}

int slotPStrVal(kroslot slot, unsigned char* buffer)
{
    constexpr size_t maxLength = 255;
    const std::optional<std::string_view> text = Argument(slot).asText();
    if (!text)
        return primWrongType;
    const std::string_view kept = text->substr(0, maxLength);
    buffer[0] = uint8_t(kept.size());
    // Clears the unused tail, so that all 256 bytes are set.
    std::fill(std::ranges::copy(kept, buffer + 1).out, buffer + 1 + maxLength, 0);
    return primOk;
}

// Cuts RTF into braces, control words and bytes of text.
#pragma once

#include <optional>
#include <string_view>

struct RtfToken {
    enum class Kind { end, open, close, word, byte };

    Kind kind = Kind::end;
    std::string_view word; // without its backslash; a control symbol is a word of one character
    std::optional<int> parameter;
    char byte = 0;
};

class RtfTokens {
public:
    explicit RtfTokens(std::string_view bytes) : mRest(bytes) {}

    RtfToken next();

private:
    RtfToken readControl();
    RtfToken readWord();
    RtfToken readHexByte();
    std::optional<int> readParameter();
    std::string_view take(size_t count);

    std::string_view mRest;
};

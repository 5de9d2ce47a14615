// UTF-8 as this system reads it, and text from elsewhere made safe to show: what a peer sends must not
// steer a terminal, nor break the text of a window.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The length of the character that the bytes begin, which may exceed them; 0 when they begin none, as a
// stray byte, an overlong form, a surrogate or a code past U+10FFFF does.
size_t utf8CharacterLength(std::string_view bytes);

// The text with its control characters other than tab and line feed, and its bytes that belong to no
// character, written as \xHH, byte by byte.
std::string printableText(std::string_view text);
// The same into a caller's buffer, which it always terminates; what does not fit is left out.
void printableText(std::string_view text, std::span<char> out);

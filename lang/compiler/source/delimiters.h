// Comments, quotes and brackets: what the lexer and the scan that skips a class body must read alike.
#pragma once

#include <optional>
#include <string>

// Behind a slash: reads the comment that it opens, if any.
enum class Comment { none, skipped, unterminated };
Comment skipComment();

// Behind the opening quote: the characters up to the closing one, escapes resolved.
// Nothing when it is missing, which has been posted.
std::optional<std::string> readStringText();
std::optional<std::string> readSymbolText();

// Behind a dollar sign.
int readCharacter();

// Takes the innermost bracket off the stack. False when `closer` does not match, which has been posted.
bool closeBracket(int closer);

void postLocation();

// Comments, quotes and brackets: what the lexer, the scan that skips a class body and the reader that
// waits for whole blocks of typed code must read alike.
#pragma once

#include "lang/compiler/source/source_text.h"

#include <optional>
#include <string>

enum class Comment { none, skipped, unterminated };

// Reads the delimited pieces of `source`. What is left unterminated is posted, unless `quiet`.
struct Delimiters {
    SourceText& source;
    bool quiet = false;

    // Behind a slash: reads the comment that it opens, if any.
    Comment skipComment() const;

    // Behind the opening quote: the characters up to the closing one, escapes resolved. Nothing when it
    // is missing.
    std::optional<std::string> readStringText() const;
    std::optional<std::string> readSymbolText() const;

    // Behind a dollar sign.
    int readCharacter() const;
};

// Takes the innermost bracket off the lexer's stack. False when `closer` does not match, which has been
// posted.
bool closeBracket(int closer);

void postLocation();

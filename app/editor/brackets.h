// Matching brackets in plain text. Those in strings and comments count like any other, a NUL ends
// every search, and so does nesting deeper than 255.
#pragma once

#include "app/editor/text_range.h"

#include <optional>

bool isOpeningBracket(QChar unit);
bool isClosingBracket(QChar unit);

// Whether every bracket that opens in the range also closes there.
bool checkBraks(QStringView text, TextRange range);

// The inside of the nearest pair around the range. With `widen`, a range that is just the inside of a
// pair steps out to the next one.
std::optional<TextRange> matchBraks(QStringView text, TextRange range, bool widen);

// The index of the bracket that `closer` closes, when it stands at `position`.
std::optional<int> findOpeningBracket(QStringView text, int position, QChar closer);
// The same in a document, read backwards from the position only as far as the search goes.
std::optional<int> findOpeningBracket(const QTextDocument& text, int position, QChar closer);

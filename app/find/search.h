// Finds text, literally or by an ICU regular expression, and replaces what was found. Indexes count UTF-16
// units.
#pragma once

#include "app/editor/text_range.h"

#include <optional>
#include <vector>

class QZTextView;

struct Search {
    QString text; // matches nothing when empty
    QString replacement;
    bool ignoresCase = false;
    // The replacement is then a template, with $1 for a group and \n, \r and \t.
    bool isRegularExpression = false;
};

struct Match {
    TextRange range;
    QString replacement;
};

// Thrown with the pattern or template that is at fault.
struct InvalidExpression {
    QString text;
};

// In the order of the text, and none overlapping.
std::vector<Match> findAll(const QString& text, TextRange scope, const Search& search);

// The nearest literal match behind or before the selection, or else the farthest on its other side.
enum class Direction { forward, backward };
std::optional<TextRange> findWrapping(QStringView text, TextRange selection, const Search& search,
                                      Direction direction);

// In one undo step. Each replacement takes the format of the first character it replaces. Answers their
// number, which is 0 in a view that is not editable.
int replaceMatches(QZTextView& view, const std::vector<Match>& matches);

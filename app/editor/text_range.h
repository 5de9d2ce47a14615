// The editor's view of a text: UTF-16 units, with a line feed at the end of each line.
#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

struct TextRange {
    int location = 0, length = 0;

    int end() const { return location + length; }
    bool isEmpty() const { return length == 0; }
    bool operator==(const TextRange&) const = default;
};

int lengthOf(const QTextDocument& text);

// A range that the language gives for a text of `size` units. The start is cut to the text, and one at the
// end is lowered to the last unit; the length is cut to what follows the start.
TextRange clampedRange(int size, int start, int length);
// The same, but a negative start means the whole text.
TextRange clampedRangeOrAll(int size, int start, int length);

// A cursor that selects what lies inside the text of the range.
QTextCursor cursorFor(QTextDocument& text, TextRange range);
TextRange rangeOf(const QTextCursor& selection);

// The line that holds the position, with its line break.
TextRange lineAround(QStringView text, int position);
// The same, found in the position's paragraph without reading the rest of the text.
TextRange lineAround(const QTextDocument& text, int position);

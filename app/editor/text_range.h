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

// A cursor that selects what lies inside the text of the range.
QTextCursor cursorFor(QTextDocument& text, TextRange range);
TextRange rangeOf(const QTextCursor& selection);

// The line that holds the position, with its line break.
TextRange lineAround(QStringView text, int position);

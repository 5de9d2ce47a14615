/*
 * Cuts ranges to the bounds of a text, turns them into cursors and back, and finds the line around
 * a position.
 */
#include "app/editor/text_range.h"

#include "app/formats/text_runs.h"

#include <QTextBlock>
#include <QTextDocument>

int lengthOf(const QTextDocument& text)
{
    // Qt counts the separator of the last paragraph, which is no part of the text here.
    return text.characterCount() - 1;
}

TextRange clampedRange(int size, int start, int length)
{
    // With size 10, start 12 and length 5 give {9, 1}. With size 0 the inner minimum is -1, and
    // the outer maximum brings it back to 0.
    start = std::max(std::min(start, size - 1), 0);
    return {start, std::clamp(length, 0, size - start)};
}

TextRange clampedRangeOrAll(int size, int start, int length)
{
    return start < 0 ? TextRange{0, size} : clampedRange(size, start, length);
}

QTextCursor cursorFor(QTextDocument& text, TextRange range)
{
    const int length = lengthOf(text);
    return cursorOver(text, std::clamp(range.location, 0, length), std::clamp(range.end(), 0, length));
}

TextRange rangeOf(const QTextCursor& selection)
{
    return {selection.selectionStart(), selection.selectionEnd() - selection.selectionStart()};
}

TextRange lineAround(QStringView text, int position)
{
    // The search back stops short of the position, so a line break belongs to the line that it
    // ends: in "ab\ncd" position 2 gives {0, 3} and position 3 gives {3, 2}. The position must lie
    // within 0 and the size.
    const int start = int(text.first(position).lastIndexOf('\n')) + 1;
    const int lineBreak = int(text.indexOf('\n', position));
    return {start, (lineBreak < 0 ? int(text.size()) : lineBreak + 1) - start};
}

TextRange lineAround(const QTextDocument& text, int position)
{
    // A paragraph ends in a line break, but the last one: a line never spans two.
    const QTextBlock paragraph = text.findBlock(position);
    const int start = paragraph.position();
    // The cut leaves out the last paragraph's separator.
    const int end = std::min(start + paragraph.length(), lengthOf(text));
    const TextRange line = lineAround(charactersIn(text, start, end), position - start);
    return {start + line.location, line.length};
}

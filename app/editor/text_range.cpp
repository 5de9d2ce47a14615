#include "app/editor/text_range.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt marks the cells of a table with these.
constexpr char16_t frameStart = 0xFDD0, frameEnd = 0xFDD1;

QString withLineFeeds(QString text)
{
    for (QChar& unit : text) {
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == frameStart
            || unit == frameEnd)
            unit = '\n';
    }
    return text;
}

} // namespace

int lengthOf(const QTextDocument& text)
{
    return text.characterCount() - 1;
}

QString textOf(const QTextDocument& text)
{
    return withLineFeeds(text.toRawText());
}

QString textOf(const QTextCursor& selection)
{
    return withLineFeeds(selection.selectedText());
}

QTextCursor cursorFor(QTextDocument& text, TextRange range)
{
    QTextCursor cursor(&text);
    cursor.setPosition(std::clamp(range.location, 0, lengthOf(text)));
    cursor.setPosition(std::clamp(range.end(), 0, lengthOf(text)), QTextCursor::KeepAnchor);
    return cursor;
}

TextRange rangeOf(const QTextCursor& selection)
{
    return {selection.selectionStart(), selection.selectionEnd() - selection.selectionStart()};
}

TextRange lineAround(QStringView text, int position)
{
    const int start = int(text.first(position).lastIndexOf('\n')) + 1;
    const int lineBreak = int(text.indexOf('\n', position));
    return {start, (lineBreak < 0 ? int(text.size()) : lineBreak + 1) - start};
}

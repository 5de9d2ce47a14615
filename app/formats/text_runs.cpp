#include "app/formats/text_runs.h"

#include <QTextBlock>
#include <QTextDocument>

std::vector<TextRun> runsOf(const QTextDocument& text)
{
    std::vector<TextRun> runs;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto each = block.begin(); !each.atEnd(); ++each) {
            const QTextFragment fragment = each.fragment();
            runs.push_back(
                {fragment.position(), fragment.position() + fragment.length(), fragment.charFormat()});
        }
    }
    return runs;
}

QTextCursor cursorOver(QTextDocument& text, int start, int end)
{
    QTextCursor cursor(&text);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

namespace {

QString withLineFeeds(QString characters)
{
    // Qt's marks for the cells of a table.
    constexpr char16_t frameStart = 0xFDD0, frameEnd = 0xFDD1;

    for (QChar& c : characters) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == frameStart || c == frameEnd)
            c = '\n';
    }
    return characters;
}

} // namespace

QString charactersOf(const QTextDocument& text)
{
    return withLineFeeds(text.toRawText());
}

QString charactersIn(const QTextDocument& text, int start, int end)
{
    // Qt looks up each piece of a range anew, at five times what a character of a copy of the whole text
    // costs; a long range is cut from such a copy.
    constexpr qsizetype lookUpCost = 5;
    if (lookUpCost * (end - start) > text.characterCount())
        return charactersOf(text).mid(start, end - start);
    QTextCursor cursor(text.findBlock(start));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return withLineFeeds(cursor.selectedText());
}

void setDefaultTabsTo(QTextDocument& text, float points)
{
    QTextOption option = text.defaultTextOption();
    option.setTabStopDistance(points);
    text.setDefaultTextOption(option);
}

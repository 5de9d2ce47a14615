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

QString charactersOf(const QTextDocument& text)
{
    // Qt's marks for the cells of a table.
    constexpr char16_t frameStart = 0xFDD0, frameEnd = 0xFDD1;

    QString characters = text.toRawText();
    for (QChar& c : characters) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == frameStart || c == frameEnd)
            c = '\n';
    }
    return characters;
}

void setDefaultTabsTo(QTextDocument& text, float points)
{
    QTextOption option = text.defaultTextOption();
    option.setTabStopDistance(points);
    text.setDefaultTextOption(option);
}

// A rich text as a list of runs, each in one format. The list is a snapshot, so the formats may be changed
// while it is walked.
#pragma once

#include <QTextCursor>
#include <QTextFormat>
#include <vector>

class QTextDocument;

struct TextRun {
    int start, end;
    QTextCharFormat format;
};

// No run holds a paragraph break.
std::vector<TextRun> runsOf(const QTextDocument& text);

QTextCursor cursorOver(QTextDocument& text, int start, int end);

// The characters, index for index, with a line feed for every kind of break.
QString charactersOf(const QTextDocument& text);
// The same of the characters from `start` to `end`, read without the rest of the text.
QString charactersIn(const QTextDocument& text, int start, int end);

void setDefaultTabsTo(QTextDocument& text, float points);

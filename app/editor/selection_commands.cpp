#include "app/editor/commands.h"
#include "app/editor/lazy_layout.h"
#include "app/editor/text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

namespace {

// The last line of a paragraph takes the line break.
TextRange rangeOfLine(const QTextBlock& paragraph, int index)
{
    const QTextLine line = paragraph.layout()->lineAt(index);
    const bool isLast = index == paragraph.layout()->lineCount() - 1;
    return {paragraph.position() + line.textStart(), line.textLength() + (isLast ? 1 : 0)};
}

// As the paragraph of that number is wrapped.
int lineCountOf(const QTextDocument& text, const QTextBlock& paragraph, int number)
{
    if (const auto* lazy = dynamic_cast<const LazyDocumentLayout*>(text.documentLayout()))
        return lazy->lineCount(paragraph, number);
    // Asking for its place has it laid out.
    text.documentLayout()->blockBoundingRect(paragraph);
    return paragraph.layout()->lineCount();
}

bool isAsciiSpace(QChar unit)
{
    return QStringView(u" \t\n\v\f\r").contains(unit);
}

bool areLinkBrackets(QChar before, QChar after)
{
    return (before == '[' && after == ']') || (before == '(' && after == ')');
}

} // namespace

void selectLine(QZTextView& view, int number)
{
    const QTextDocument& text = *view.document();
    int linesLeft = std::max(number, 1);
    QTextBlock reached;
    int reachedLine = 0, paragraphNumber = 0;
    for (QTextBlock paragraph = text.begin(); paragraph.isValid() && paragraph.position() < view.length();
         paragraph = paragraph.next(), ++paragraphNumber) {
        const int numLines = std::min(lineCountOf(text, paragraph, paragraphNumber), linesLeft);
        if (numLines > 0)
            std::tie(reached, reachedLine) = std::pair(paragraph, numLines - 1);
        linesLeft -= numLines;
        if (linesLeft == 0)
            break;
    }
    if (!reached.isValid())
        return view.setSelectedRange({});
    text.documentLayout()->blockBoundingRect(reached);
    view.setSelectedRange(rangeOfLine(reached, reachedLine));
}

int numberOfLineAt(const QZTextView& view, int position)
{
    const QTextDocument& text = *view.document();
    position = std::min(position, view.length() - 1);
    int number = 0, paragraphNumber = 0;
    for (QTextBlock paragraph = text.begin(); paragraph.isValid() && paragraph.position() <= position;
         paragraph = paragraph.next(), ++paragraphNumber) {
        if (paragraph.position() + paragraph.length() <= position) {
            number += lineCountOf(text, paragraph, paragraphNumber);
            continue;
        }
        text.documentLayout()->blockBoundingRect(paragraph);
        for (int line = 0; line < paragraph.layout()->lineCount(); ++line)
            number += rangeOfLine(paragraph, line).location <= position;
    }
    return number;
}

void selectRangeStart(QZTextView& view, int start, int size)
{
    start = std::clamp(start, 0, view.length());
    if (size < 0)
        view.setSelectedRange(lineAround(*view.document(), start));
    else
        view.setSelectedRange({start, std::min(size, view.length() - start)});
}

bool selectUnderlinedText(QZTextView& view, int position)
{
    const QString text = view.text();
    const auto continuesRun = [&](int index) {
        return index >= 0 && index < text.size() && text[index] != '\n'
               && formatAt(view, index).fontUnderline();
    };
    if (!continuesRun(position))
        return false;

    int start = position, end = position + 1;
    while (continuesRun(start - 1))
        --start;
    while (continuesRun(end))
        ++end;
    while (start < end && isAsciiSpace(text[start]))
        ++start;
    while (start < end && isAsciiSpace(text[end - 1]))
        --end;
    if (start > 0 && end < text.size() && areLinkBrackets(text[start - 1], text[end])) {
        --start;
        ++end;
    }

    if (position < start || position >= end)
        return false;
    view.setSelectedRange({start, end - start});
    return true;
}

QTextCharFormat formatAt(const QZTextView& view, int index)
{
    return cursorFor(*view.document(), {index, 1}).charFormat();
}

/*
 * Finds lines, positions and underlined runs in a text view and selects them. For selectLine and
 * numberOfLineAt a line is a row of the wrapped paragraph, so both walk the paragraphs from the
 * first and have LineCounter say how many rows each takes. Paragraphs passed on the way are only
 * counted; the one where the answer lies is laid out through blockBoundingRect before its rows are
 * read.
 */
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

// How many lines each paragraph takes as it is wrapped. A walk through a long text asks of every paragraph.
class LineCounter {
public:
    explicit LineCounter(const QTextDocument& text)
        : mLayout(*text.documentLayout()), mLazy(dynamic_cast<const LazyDocumentLayout*>(&mLayout))
    {
    }

    int operator()(const QTextBlock& paragraph, int number) const
    {
        if (mLazy)
            return mLazy->lineCount(paragraph, number);
        // Asking for its place has it laid out.
        mLayout.blockBoundingRect(paragraph);
        return paragraph.layout()->lineCount();
    }

private:
    QAbstractTextDocumentLayout& mLayout;
    const LazyDocumentLayout* mLazy;
};

// The last paragraph holds no line when it is empty: the text before it ended with a line break.
bool holdsALine(const QTextBlock& paragraph)
{
    // A block's length counts its separator, so an empty paragraph has length 1.
    return paragraph.next().isValid() || paragraph.length() > 1;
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
    const LineCounter lineCountOf(text);
    int linesLeft = std::max(number, 1);
    QTextBlock reached;
    int reachedLine = 0, paragraphNumber = 0;
    for (QTextBlock paragraph = text.begin(); paragraph.isValid() && holdsALine(paragraph);
         paragraph = paragraph.next(), ++paragraphNumber) {
        // The cap makes linesLeft end at exactly 0 in the paragraph that holds the wanted line.
        // With paragraphs of 2, 3 and 1 lines and number 4, the first leaves 2, and min(3, 2)
        // gives reachedLine 1, the second line of the second paragraph. A number beyond the text
        // leaves the last line reached.
        const int numLines = std::min(lineCountOf(paragraph, paragraphNumber), linesLeft);
        if (numLines > 0)
            std::tie(reached, reachedLine) = std::pair(paragraph, numLines - 1);
        linesLeft -= numLines;
        if (linesLeft == 0)
            break;
    }
    // An empty text has no line to reach, and the cursor goes to its start.
    if (!reached.isValid())
        return view.setSelectedRange({});
    // A paragraph that the lazy layout only counted may have no lines yet, and rangeOfLine would
    // read them.
    text.documentLayout()->blockBoundingRect(reached);
    view.setSelectedRange(rangeOfLine(reached, reachedLine));
}

int numberOfLineAt(const QZTextView& view, int position)
{
    const QTextDocument& text = *view.document();
    const LineCounter lineCountOf(text);
    // The end of the text counts as its last character. In an empty text this gives -1, so the
    // walk never starts and the result is 0.
    position = std::min(position, view.length() - 1);
    // Qt finds a paragraph's position anew each time it is asked: the walk adds up the lengths instead.
    int number = 0, paragraphNumber = 0, start = 0;
    for (QTextBlock paragraph = text.begin(); paragraph.isValid() && start <= position;
         start += paragraph.length(), paragraph = paragraph.next(), ++paragraphNumber) {
        // The paragraph ends before the position, so its lines all count and none needs to be
        // located.
        if (start + paragraph.length() <= position) {
            number += lineCountOf(paragraph, paragraphNumber);
            continue;
        }
        text.documentLayout()->blockBoundingRect(paragraph);
        // Adds the lines that start at or before the position, which makes the result count from
        // 1. If lines start at 10 and 13, position 12 adds one and position 13 adds two.
        for (int line = 0; line < paragraph.layout()->lineCount(); ++line)
            number += rangeOfLine(paragraph, line).location <= position;
    }
    return number;
}

void selectRangeStart(QZTextView& view, int start, int size)
{
    // The start is cut first, so that the room left after it is never negative: start 8 and size 5
    // in a text of 10 select {8, 2}. A negative size takes the line between line breaks, not a
    // wrapped row.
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
        // The bounds are tested before the text is read, so the loops below may step past either
        // end. A line break ends the run even when underlined.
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
    // Brackets just outside the trimmed run join the selection. In "see [foo] now" with "foo"
    // underlined, the run 5 to 8 becomes {4, 5}, which is "[foo]".
    if (start > 0 && end < text.size() && areLinkBrackets(text[start - 1], text[end])) {
        --start;
        ++end;
    }

    // The position may have been on a blank that was trimmed away; the selection then stays as it
    // was.
    if (position < start || position >= end)
        return false;
    view.setSelectedRange({start, end - start});
    return true;
}

QTextCharFormat formatAt(const QZTextView& view, int index)
{
    return cursorFor(*view.document(), {index, 1}).charFormat();
}

/*
 * Copies the leading blanks of a line, found in the text before a position, to a new line or to
 * one that begins with a closing brace. The brace's partner comes from the bracket search, and the
 * edits go through the view's `replace`.
 */
#include "app/editor/indenting.h"

#include "app/editor/brackets.h"
#include "app/editor/text_view.h"
#include "app/formats/text_runs.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr int maxIndentation = 126;

// Read from the line's paragraph alone, which the next keys would not want to wait for in a long text.
QString lineUpTo(const QZTextView& view, int position)
{
    const QTextDocument& text = *view.document();
    const QString before = charactersIn(text, text.findBlock(position).position(), position);
    return before.sliced(before.lastIndexOf('\n') + 1);
}

QStringView indentationOf(QStringView line)
{
    const auto isBlank = [](QChar unit) { return unit == ' ' || unit == '\t'; };
    return QStringView(line.begin(), std::ranges::find_if_not(line, isBlank)).left(maxIndentation);
}

} // namespace

void autoIndent(QZTextView& view)
{
    const TextRange selection = view.selectedRange();
    const QString line = lineUpTo(view, selection.location);

    QString insertion = "\n";
    // "} else {" ends open and gets a tab, "{ }" does not; a line with no brace compares -1 with
    // -1 and gets none.
    if (view.usesAutoInOutdent() && line.lastIndexOf('{') > line.lastIndexOf('}'))
        insertion += '\t';
    insertion += indentationOf(line);
    if (view.replace(selection, insertion))
        view.setSelectedRange({selection.location + int(insertion.size()), 0});
}

void outdentBrack(QZTextView& view)
{
    const int brace = view.selectedRange().location - 1;
    if (brace < 0)
        return;
    const QString blanks = lineUpTo(view, brace);
    // Anything but blanks before the brace, or nothing at all, leaves the line alone; so do more
    // than 126 blanks, since the cut copy then differs.
    if (blanks.isEmpty() || indentationOf(blanks) != blanks)
        return;
    if (const auto opener = findOpeningBracket(*view.document(), brace, '}')) {
        const int numBlanks = int(blanks.size());
        view.replace({brace - numBlanks, numBlanks}, indentationOf(lineUpTo(view, *opener)).toString());
    }
}

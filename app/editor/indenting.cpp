#include "app/editor/indenting.h"

#include "app/editor/brackets.h"
#include "app/editor/text_view.h"

namespace {

constexpr int maxIndentation = 126;

QStringView lineUpTo(QStringView text, int position)
{
    return text.first(position).sliced(lineAround(text, position).location);
}

QStringView indentationOf(QStringView line)
{
    const auto isBlank = [](QChar unit) { return unit == ' ' || unit == '\t'; };
    return QStringView(line.begin(), std::ranges::find_if_not(line, isBlank)).left(maxIndentation);
}

} // namespace

void autoIndent(QZTextView& view)
{
    const QString text = view.text();
    const TextRange selection = view.selectedRange();
    const QStringView line = lineUpTo(text, selection.location);

    QString insertion = "\n";
    if (view.usesAutoInOutdent() && line.lastIndexOf('{') > line.lastIndexOf('}'))
        insertion += '\t';
    insertion += indentationOf(line);
    if (view.replace(selection, insertion))
        view.setSelectedRange({selection.location + int(insertion.size()), 0});
}

void outdentBrack(QZTextView& view)
{
    const QString text = view.text();
    const int brace = view.selectedRange().location - 1;
    if (brace < 0)
        return;
    const QStringView blanks = lineUpTo(text, brace);
    if (blanks.isEmpty() || indentationOf(blanks) != blanks)
        return;
    if (const auto opener = findOpeningBracket(text, brace, '}')) {
        const int numBlanks = int(blanks.size());
        view.replace({brace - numBlanks, numBlanks}, indentationOf(lineUpTo(text, *opener)).toString());
    }
}

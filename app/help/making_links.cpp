/*
 * Makes links to help pages out of the selection or out of old underlined topics in brackets. Both
 * ways end in linkSelection, which works on the view's current selection, so the conversion
 * selects each topic before it calls it. Formats are changed first and brackets removed last,
 * because the ranges are positions in the text as it was at the start.
 */
#include "app/documents/document.h"
#include "app/documents/file_dialogs.h"
#include "app/formats/links.h"
#include "app/formats/text_runs.h"
#include "app/help/help_commands.h"
#include "app/help/help_files.h"

#include <QDir>
#include <set>

namespace {

void alert(MyDocument& document, const QString& text)
{
    showAlert(document, "Link to Help file", text);
}

// Our own pages move with the program, so a link into or out of them goes by topic.
QString linkFrom(const QString& documentPath, const QString& page, const QString& topic)
{
    const QString ownPages = QDir::currentPath() + "/Help/";
    if (documentPath.contains(ownPages) != page.contains(ownPages))
        return "QZ://" + topic;
    // With both files inside those pages, or both outside, the link is relative to the document's
    // folder, or the full path where no relative one can be had.
    return pathOfFileRelativeToBaseDir(page, QFileInfo(documentPath).path()).value_or(page);
}

void linkSelection(MyDocument& document, QZTextView& view)
{
    const QString topic = view.currentlySelectedText();
    // An empty topic must stop here, since the search would answer it with the start page.
    if (topic.isEmpty())
        return alert(document, "Please select some text before creating a link.");
    // Without a file name there is no folder for a relative link to count from.
    if (document.fileName().isEmpty())
        return alert(document, "You must save this Document before creating a link.");
    const auto page = pathOfHelpFileFor(topic);
    if (!page)
        return alert(document, QString("No help named %1 exists.").arg(topic));

    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(linkFrom(document.fileName(), *page, topic));
    link.setForeground(Qt::blue);
    view.textCursor().mergeCharFormat(link);
    document.preferHtml();
    view.document()->setModified(true);
}

// Neighbours that differ in other formats count as one.
std::vector<TextRange> underlinedRuns(const QTextDocument& text)
{
    std::vector<TextRange> ranges;
    for (const TextRun& run : runsOf(text)) {
        if (!run.format.fontUnderline())
            continue;
        // A new range starts empty and grows below: underlined runs 5 to 8 and 8 to 12 become one
        // range at 5 of length 7. A paragraph break lies in no run, so it always separates ranges.
        if (ranges.empty() || ranges.back().end() != run.start)
            ranges.push_back({run.start, 0});
        ranges.back().length += run.end - run.start;
    }
    return ranges;
}

// The brackets may be the ends of the run, or stand just outside it.
std::optional<TextRange> insideOfBrackets(const QTextDocument& text, TextRange run)
{
    // With "[Foo]" underlined from 10 to 15, start is 11 and end 14; with only Foo underlined,
    // from 11 to 14, they are the same. The test below then finds the brackets at 10 and 14 either
    // way.
    const int start = run.location + (text.characterAt(run.location) == '[' ? 1 : 0);
    const int end = run.end() - (text.characterAt(run.end() - 1) == ']' ? 1 : 0);
    if (text.characterAt(start - 1) != '[' || text.characterAt(end) != ']')
        return std::nullopt;
    return TextRange{start, end - start};
}

} // namespace

void createLink(MyDocument& document)
{
    if (!document.activeTextView().isReadOnly())
        linkSelection(document, document.activeTextView());
}

void replaceOldStyleHelpLinksWithHyperLinks(MyDocument& document)
{
    QZTextView& view = document.textView();
    if (view.isReadOnly())
        return;
    QTextDocument& text = *view.document();
    QTextCharFormat plain;
    plain.setFontUnderline(false);
    plain.setFontWeight(QFont::Normal);

    QTextCursor step(&text);
    // Groups the formats and the removals into one step for undo.
    step.beginEditBlock();
    // Sorted from the last position to the first, so that removing a bracket moves none of those
    // still to be removed.
    std::set<int, std::greater<>> brackets;
    for (const TextRange run : underlinedRuns(text)) {
        if (const auto topic = insideOfBrackets(text, run)) {
            brackets.insert({topic->location - 1, topic->end()});
            // Comes before the link's format is merged, and clears only underline and weight.
            cursorFor(text, run).mergeCharFormat(plain);
            view.setSelectedRange(*topic);
            linkSelection(document, view);
        }
    }
    for (const int bracket : brackets)
        cursorFor(text, {bracket, 1}).removeSelectedText();
    step.endEditBlock();
}

/*
 * Edits the text and formats of a view, and passes command lines to the process. The four line
 * commands share one helper that replaces prefixes from the end of the selection backwards, inside
 * one undo step, and then sets the selection to its new length. The format commands build a change
 * that holds just the properties to be set and merge it, so that the others stay as they are.
 * Bracket flashes are extra selections that a chain of single-shot timers switches, and leave the
 * document alone.
 */
#include "app/controller.h"
#include "app/editor/brackets.h"
#include "app/editor/commands.h"
#include "app/editor/text_view.h"
#include "app/formats/syntax_colors.h"

#include <QTimer>

namespace {

constexpr QColor flashColor(170, 170, 170);
// A blink starts switched off; six more switches light it three times and end with it off. An odd
// number would leave the highlight standing.
constexpr int matchFlashMilliseconds = 330, blinkMilliseconds = 70, numBlinkSwitches = 6;

// What changes while this lives is undone as one.
class UndoStep {
public:
    // Qt keeps the edit block in the document, so edits through its other cursors join it until
    // the destructor ends it.
    explicit UndoStep(QZTextView& view) : mCursor(view.document()) { mCursor.beginEditBlock(); }
    ~UndoStep() { mCursor.endEditBlock(); }

private:
    QTextCursor mCursor;
};

enum class Recolor : bool { no, yes };

// Puts `added` in place of `removed` wherever a selected line begins with that.
void replaceLinePrefixes(QZTextView& view, const QString& removed, const QString& added, Recolor recolor)
{
    // An empty `removed` still asks for one selected character, so a bare insertion point changes
    // nothing.
    TextRange selection = view.selectedRange();
    if (view.isReadOnly() || selection.length < std::max<qsizetype>(removed.size(), 1))
        return;
    const QString selected = view.currentlySelectedText();
    const UndoStep step(view);
    // From the end, so that the offsets stay true.
    for (int offset = selection.length - 1; offset >= 0; --offset) {
        // The selection's start counts as a line's start even in the middle of one. Commenting
        // "a\nb" inserts at offset 2, then at 0, and the length grows from 3 to 7. A line that
        // begins right behind the selection is left alone.
        const bool startsLine = offset == 0 || selected[offset - 1] == '\n';
        if (startsLine && QStringView(selected).sliced(offset).startsWith(removed)) {
            view.replace({selection.location + offset, int(removed.size())}, added);
            selection.length += int(added.size() - removed.size());
        }
    }
    view.setSelectedRange(selection);
    if (recolor == Recolor::yes)
        SyntaxColorize(view);
}

void changeFormat(QZTextView& view, const QTextCharFormat& change)
{
    if (!view.isReadOnly())
        view.mergeCurrentCharFormat(change);
}

// In a view without text it is for what will be typed.
void mergeFormat(QZTextView& view, TextRange range, const QTextCharFormat& change)
{
    if (view.length() == 0)
        view.mergeCurrentCharFormat(change);
    else
        cursorFor(*view.document(), range).mergeCharFormat(change);
}

// The timer goes with the view, and a character that has gone is not shown.
void flashHighlight(QZTextView& view, bool on, int index, int milliseconds, int timesLeft)
{
    QList<QTextEdit::ExtraSelection> highlights;
    // The text may have become shorter between two switches, so the index is tested anew at each.
    if (on && index < view.length()) {
        highlights.append({.cursor = cursorFor(*view.document(), {index, 1})});
        highlights.back().format.setBackground(flashColor);
    }
    view.setExtraSelections(highlights);
    if (timesLeft > 0) {
        QTimer::singleShot(milliseconds, &view,
                           [=, &view] { flashHighlight(view, !on, index, milliseconds, timesLeft - 1); });
    }
}

void storeCommandLine(QZTextView& view)
{
    // Named, so that the bytes outlive the call that gets a bare pointer to them.
    const QByteArray bytes = view.currentlySelectedTextOrLine().toUtf8();
    QZVirtualMachine::sharedInstance().setCmdLine(bytes.constData());
}

} // namespace

void sendSelection(QZTextView& view, const char* selector)
{
    QZVirtualMachine& controller = QZVirtualMachine::sharedInstance();
    // The process then says that there is no library, so that the user does not think the code ran.
    if (!controller.isLibraryCompiled())
        return controller.sendMain(selector);
    // Stored first, since the next line gives up the selection that this reads.
    storeCommandLine(view);
    view.setSelectedRange({view.selectedRangeOrLine().end(), 0});
    controller.sendMain(selector);
}

void sendSelectionInPlace(QZTextView& view, const char* selector)
{
    QZVirtualMachine& controller = QZVirtualMachine::sharedInstance();
    if (!controller.isLibraryCompiled())
        return;
    storeCommandLine(view);
    controller.sendMain(selector);
}

void commentCode(QZTextView& view)
{
    replaceLinePrefixes(view, "", "//", Recolor::yes);
}

void uncommentCode(QZTextView& view)
{
    replaceLinePrefixes(view, "//", "", Recolor::yes);
}

void shiftRight(QZTextView& view)
{
    replaceLinePrefixes(view, "", "\t", Recolor::no);
}

void shiftLeft(QZTextView& view)
{
    replaceLinePrefixes(view, "\t", "", Recolor::no);
}

void wrapParensBegin(QZTextView& view, const QString& opening, const QString& closing)
{
    const TextRange selection = view.selectedRange();
    if (view.isReadOnly())
        return;
    const UndoStep step(view);
    // Not through `replace`, which would take the closing bracket for one that lacks its partner.
    cursorFor(*view.document(), {selection.end(), 0}).insertText(closing);
    // Second, so that the end position used above still holds. With "(" and ")" around {3, 2}, the
    // closing one goes in at 5 and the opening one at 3, which selects {3, 4}; from {3, 0} the
    // insertion point ends between them at 4.
    cursorFor(*view.document(), {selection.location, 0}).insertText(opening);
    if (selection.isEmpty())
        view.setSelectedRange({selection.location + int(opening.size()), 0});
    else
        view.setSelectedRange({selection.location, selection.length + int(opening.size() + closing.size())});
    SyntaxColorize(view);
}

void balanceParens(QZTextView& view)
{
    // When nothing is found, the selection stays as it is.
    if (const auto inside = matchBraks(view.text(), view.selectedRange(), true))
        view.setSelectedRange(*inside);
}

void toggleBold(QZTextView& view)
{
    QTextCharFormat change;
    // A weight above normal counts as bold, so a medium one is turned to normal first.
    change.setFontWeight(view.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    changeFormat(view, change);
}

void toggleItalic(QZTextView& view)
{
    QTextCharFormat change;
    change.setFontItalic(!view.fontItalic());
    changeFormat(view, change);
}

void toggleUnderline(QZTextView& view)
{
    QTextCharFormat change;
    change.setFontUnderline(!view.fontUnderline());
    changeFormat(view, change);
}

void setTextColor(QZTextView& view, TextRange range, const QColor& color)
{
    QTextCharFormat change;
    change.setForeground(color);
    mergeFormat(view, range, change);
}

void setTextFont(QZTextView& view, TextRange range, const QFont& font)
{
    QTextCharFormat change;
    change.setFontFamilies(font.families());
    change.setFontStyleHint(font.styleHint());
    change.setFontPointSize(font.pointSizeF());
    change.setFontWeight(font.weight());
    change.setFontItalic(font.italic());
    mergeFormat(view, range, change);
}

void flashMatchingBracket(QZTextView& view, TextRange range, const QString& replacement)
{
    if (replacement.isEmpty() || !isClosingBracket(replacement.front()))
        return;
    // An opener is lit for one period and then switched off. Without one, the place of the
    // replacement itself blinks.
    if (const auto opener = findOpeningBracket(*view.document(), range.location, replacement.front()))
        flashHighlight(view, true, *opener, matchFlashMilliseconds, 1);
    else
        flashHighlight(view, false, range.location, blinkMilliseconds, numBlinkSwitches);
}

/*
 * Ties a QTextEdit to its delegate and to the language. A key press is offered to the completer
 * first, then sent to the delegate's language object, and then handled in one way: evaluation,
 * indentation, the delegate's own handling or typing. Replacing text, and typing that Qt carries
 * out in an editable view, are announced to the delegate before the document changes. Ranges are
 * cut to the text on the way in, so callers may pass ones that reach beyond it.
 */
#include "app/editor/text_view.h"

#include "app/editor/completion.h"
#include "app/editor/indenting.h"
#include "app/formats/plain_text.h"
#include "app/formats/text_runs.h"
#include "lang/runtime/interpreter/entry.h"
#include "platform/desktop/input/key_translation.h"

#include <QKeyEvent>

namespace {

constexpr int blanksPerTab = 4;
constexpr int textMargin = 6;
constexpr QColor selectionColor(181, 213, 255);

// Decided by the key: under X11 Ctrl+C has the text that the language knows as Enter.
bool isEvaluationKey(const QKeyEvent& event)
{
    constexpr auto modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;
    // Enter evaluates with or without modifiers, Return only with Shift, Ctrl or Meta. Alt by
    // itself does not count, which leaves Alt+Return for a plain line break in typeKey.
    return event.key() == Qt::Key_Enter || (event.key() == Qt::Key_Return && event.modifiers() & modifiers);
}

} // namespace

QZTextView::QZTextView(TextViewDelegate& delegate, QWidget* parent) : QTextEdit(parent), mDelegate(delegate)
{
    // Colours are stored in the text, and are chosen for white paper whatever the desktop's theme.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::white);
    colors.setColor(QPalette::Text, Qt::black);
    colors.setColor(QPalette::Highlight, selectionColor);
    colors.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(colors);

    // A bar that comes and goes would have the whole text laid out again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    document()->setDocumentMargin(textMargin);
    // Whatever the setup did to the document is neither undoable nor counted as a change.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    viewport()->setMouseTracking(true);
    // Without this, text typed beside a marked character would take on its mark. Setting the
    // format can raise the signal again, but the format then has no mark and the handler stops
    // there.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        if (isStrayByteFormat(format))
            setCurrentCharFormat(withoutStrayByteMark(format));
    });
}

QString QZTextView::text() const
{
    return charactersOf(*document());
}

QString QZTextView::textIn(TextRange range) const
{
    const int length = this->length();
    const int start = std::clamp(range.location, 0, length);
    // The start already cut is the lower bound of the end, so a range past the text or of negative
    // length gives an empty string: in a text of 10, {12, 3} reads from 10 to 10.
    return charactersIn(*document(), start, std::clamp(range.end(), start, length));
}

int QZTextView::length() const
{
    return lengthOf(*document());
}

TextRange QZTextView::selectedRange() const
{
    return rangeOf(textCursor());
}

void QZTextView::setSelectedRange(TextRange range)
{
    setTextCursor(cursorFor(*document(), range));
}

QString QZTextView::currentlySelectedText() const
{
    return textIn(selectedRange());
}

TextRange QZTextView::selectedRangeOrAll() const
{
    const TextRange selection = selectedRange();
    return selection.isEmpty() ? TextRange{0, length()} : selection;
}

TextRange QZTextView::selectedRangeOrLine() const
{
    const TextRange selection = selectedRange();
    return selection.isEmpty() ? lineAround(*document(), selection.location) : selection;
}

QString QZTextView::currentlySelectedTextOrLine() const
{
    return textIn(selectedRangeOrLine());
}

bool QZTextView::replace(TextRange range, const QString& replacement)
{
    if (isReadOnly())
        return false;
    // The delegate must hear of it first, while the range still describes the old text. It gets
    // the range as given; only the cursor is cut to the text.
    mDelegate.willReplaceText(range, replacement);
    QTextCursor cursor = cursorFor(*document(), range);
    // The new text takes the format found at the cursor, less the stray byte mark, which describes
    // the old characters alone.
    cursor.insertText(replacement, withoutStrayByteMark(cursor.charFormat()));
    return true;
}

void QZTextView::setDefaultFont(const QFont& font)
{
    setFont(font);
    document()->setDefaultFont(font);
    // Qt measures tab stops in pixels, so they must be worked out again for each font: a blank 8
    // wide puts them 32 apart.
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(' ') * blanksPerTab);
}

void QZTextView::setAcceptsFirstResponder(bool accepts)
{
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

void QZTextView::complete()
{
    // Made at the first request, so keyPressEvent has to allow for there being none.
    if (!mCompleter)
        mCompleter = new WordCompleter(*this);
    mCompleter->offerCompletions();
}

void QZTextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    mDelegate.setActiveTextView(*this);
}

void QZTextView::keyPressEvent(QKeyEvent* event)
{
    // A key that the completer claims reaches neither the language nor the text.
    if (mCompleter && mCompleter->claimsKey(*event))
        return event->ignore();

    // Sent before the branches below, so the object hears of the key whichever of them takes it.
    sendKey("keyDown", *event);
    if (isEvaluationKey(*event))
        mDelegate.executeSelection();
    else if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::AltModifier))
        autoIndent(*this);
    else if (!mDelegate.handleKeyDown(*event))
        typeKey(*event);
}

void QZTextView::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats its releases too; the object gets keyUp only for the real one, though
    // keyDown comes with every repeat.
    if (!event->isAutoRepeat())
        sendKey("keyUp", *event);
    QTextEdit::keyReleaseEvent(event);
}

void QZTextView::sendKey(const char* selector, const QKeyEvent& event)
{
    const KeyStroke key = translateKey(event);
    // Pressing or releasing a modifier by itself sends nothing; its state goes along with other
    // keys.
    if (isModifierKey(event))
        return;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        // The delegate may have no object, and then nothing is sent.
        if (KroObject* object = mDelegate.getQZObject())
            entry.send(object, selector, key.lowByte(), key.modifiers, int(key.unicode), key.keyCode);
    });
}

void QZTextView::typeKey(QKeyEvent& event)
{
    // Qt still handles keys that scroll or copy, and as no text changes the delegate is not told.
    if (isReadOnly())
        return QTextEdit::keyPressEvent(&event);
    // Qt has no use for Return with Alt.
    if (event.key() == Qt::Key_Return)
        return insertPlainText("\n");

    mDelegate.willReplaceText(selectedRange(), event.text());
    QTextEdit::keyPressEvent(&event);
    // This must follow Qt's handling, since the brace is in the text only then.
    if (mUsesAutoInOutdent && event.isAccepted() && event.text() == "}")
        outdentBrack(*this);
}

// Clicks in the text view: on brackets, on links, and as the language hears of them.
#include "app/editor/brackets.h"
#include "app/editor/text_view.h"
#include "lang/runtime/interpreter/entry.h"
#include "platform/desktop/input/key_translation.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>

// The event's position is in the viewport, so the scroll offsets are added: a press at (10, 5) in
// a view scrolled down by 200 has its place at (10, 205).
QZTextView::Click QZTextView::clickOf(const QMouseEvent& press)
{
    const QPoint place = press.pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // An exact hit gives -1 where no character lies. The nearest cursor position then stands in,
    // which can equal the length of the text.
    const int character = document()->documentLayout()->hitTest(place, Qt::ExactHit);
    return {.place = place,
            .modifiers = translateModifiers(press.modifiers()),
            .button = translateButton(press.button()),
            .count = mClickCounter.count(press),
            .index = character >= 0 ? character : cursorForPosition(press.pos()).position(),
            .link = press.button() == Qt::LeftButton ? anchorAt(press.pos()) : QString()};
}

void QZTextView::mousePressEvent(QMouseEvent* event)
{
    mClick = clickOf(*event);
    QTextEdit::mousePressEvent(event);
}

void QZTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mClick = clickOf(*event);
    // With the click dropped, the release and any dragging before it are ignored, so the new
    // selection stays.
    if (event->button() == Qt::LeftButton && selectInsideBracketAt(mClick->index))
        mClick.reset();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

// False when there is no bracket at the index.
bool QZTextView::selectInsideBracketAt(int index)
{
    const QString all = text();
    if (index >= all.size())
        return false;
    // Beside the end of a line the index is that of its break, so the character before it counts:
    // in "f(x)\n" 4 becomes 3, the closing bracket.
    if (all[index] == '\n' && index > 0)
        --index;
    const bool opens = isOpeningBracket(all[index]);
    if (!opens && !isClosingBracket(all[index]))
        return false;
    // The search starts just inside the bracket: in "(ab)" at 1 for the opening one, at 3 for the
    // closing one. Without a match the selection stays, yet the double click counts as handled.
    if (const auto inside = matchBraks(all, {opens ? index + 1 : index, 0}, false))
        setSelectedRange(*inside);
    return true;
}

void QZTextView::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(anchorAt(event->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    if (mClick || event->buttons() == Qt::NoButton)
        QTextEdit::mouseMoveEvent(event);
}

void QZTextView::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<Click> click = std::exchange(mClick, std::nullopt);
    if (!click)
        return;
    QTextEdit::mouseReleaseEvent(event);
    // A drag that selected text does not follow the link on which it began.
    if (!click->link.isEmpty() && selectedRange().isEmpty())
        mDelegate.clickedOnLink(click->link);
    mouseUpAction(*click);
    mDelegate.mouseDown();
}

void QZTextView::mouseUpAction(const Click& click)
{
    // The object is fetched inside the entry because getQZObject needs the language lock. It hears
    // of the place of the press, not of the release.
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        if (KroObject* object = mDelegate.getQZObject()) {
            entry.send(object, "mouseUp", click.place.x(), click.place.y(), click.modifiers, click.button,
                       click.count, click.index);
        }
    });
}

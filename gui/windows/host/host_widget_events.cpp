// The keys, the pointer and the drags that reach the host widget.
#include "gui/windows/host/host_widget.h"
#include "gui/windows/host/qt_events.h"
#include "gui/windows/window/view_window.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/input/key_translation.h"

#include <QKeyEvent>
#include <utility>

namespace {

// Always as a copy, or the source would delete what it has given.
void answerDrag(QDropEvent& event, bool accepts)
{
    event.setDropAction(accepts ? Qt::CopyAction : Qt::IgnoreAction);
    event.setAccepted(accepts);
}

} // namespace

bool HostWidget::event(QEvent* event)
{
    // Qt also offers the key to the hosts around the widget that has the focus.
    if (event->type() == QEvent::ShortcutOverride && hasFocus())
        offerShortcut(*static_cast<QKeyEvent*>(event));
    return QWidget::event(event);
}

// A Command key goes to the view before the menus may take it. If none does, it comes again as a press.
void HostWidget::offerShortcut(const QKeyEvent& event)
{
    const KeyStroke key = translateKey(event);
    mKeyCameAsShortcut =
        !isModifierKey(event) && (key.modifiers & (commandModifier | functionModifier)) == commandModifier;
    if (mKeyCameAsShortcut)
        keyDown(key);
}

void HostWidget::keyPressEvent(QKeyEvent* event)
{
    const KeyStroke key = translateKey(*event);
    if (isModifierKey(*event))
        flagsChanged(key.modifiers);
    else if (!std::exchange(mKeyCameAsShortcut, false))
        keyDown(key);
}

void HostWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const KeyStroke key = translateKey(*event);
    mKeyCameAsShortcut = false;
    if (isModifierKey(*event))
        flagsChanged(key.modifiers);
    else
        keyUp(key);
}

void HostWidget::pointerPressed(const QSinglePointEvent& event)
{
    // With no other button down, tracking that still goes on has lost its release.
    if (event.buttons() == event.button())
        endTracking();
    mClickCount = mClicks.count(event);
    if (mWindow.admitsPress(event))
        mouseDown(toMouseEvent(event, mClickCount));
}

void HostWidget::pointerMoved(const QSinglePointEvent& event)
{
    if (event.buttons() != Qt::NoButton)
        return mouseDragged(toMouseEvent(event, mClickCount));
    endTracking();
    if (mWindow.acceptsMouseOver())
        mouseMoved(toMouseEvent(event, 0));
}

void HostWidget::mousePressEvent(QMouseEvent* event)
{
    pointerPressed(*event);
}

void HostWidget::mouseMoveEvent(QMouseEvent* event)
{
    pointerMoved(*event);
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event)
{
    mouseUp(toMouseEvent(*event, mClickCount));
}

// An event that is not accepted comes again as the mouse's, which is what a widget inside the host needs.
void HostWidget::tabletEvent(QTabletEvent* event)
{
    event->setAccepted(isTracking() || !childAt(event->position().toPoint()));
    if (!event->isAccepted())
        return;
    if (event->type() == QEvent::TabletPress)
        pointerPressed(*event);
    else if (event->type() == QEvent::TabletMove)
        pointerMoved(*event);
    else
        mouseUp(toMouseEvent(*event, mClickCount));
}

// Qt sends the moves only if the entry is accepted, so it is the first move that says yes or no.
void HostWidget::dragEnterEvent(QDragEnterEvent* event)
{
    answerDrag(*event, topView() && adoptDraggedObject(*event));
    if (event->isAccepted())
        draggingEntered(fromQt(event->position()));
}

void HostWidget::dragMoveEvent(QDragMoveEvent* event)
{
    answerDrag(*event, draggingUpdated(fromQt(event->position())));
}

void HostWidget::dropEvent(QDropEvent* event)
{
    answerDrag(*event, performDragOperation(fromQt(event->position())));
}

/*
 * Routes a host's events to the views of its tree. Keys go to the focus view, or to the top view
 * without one; a press picks a view that then gets the mouse until the release. Drags look up
 * their target anew at every step. Views may run language code that removes them, so the tracked
 * view is read again before every call and drop targets are tested for destruction.
 */
#include "gui/views/host/graph_view.h"

#include "gui/views/host/disposal.h"
#include "gui/views/tree/top_view.h"
#include "lang/runtime/post/post.h"

#include <utility>

namespace {

// The keypad flag must not count as a modifier: shift with the flag set still equals shift alone.
int withoutNumericPad(int modifiers)
{
    return modifiers & ~numericPadModifier;
}

// With any other modifier the key is no tab, and goes to the focus view like the rest.
bool isTab(KeyStroke key)
{
    return key.unicode == tabCharacter && withoutNumericPad(key.modifiers) == 0;
}

bool isBackTab(KeyStroke key)
{
    return key.unicode == backTabCharacter && withoutNumericPad(key.modifiers) == shiftModifier;
}

// Asking can run language code, so the view answered may already be destroyed; markDropTarget
// tests for that.
QZView* ifAccepting(QZView* view)
{
    return view && view->canReceiveDrag() ? view : nullptr;
}

} // namespace

// The old link is cut before the new one is made, so setting the same view again leaves it linked.
void QZGraphView::setQZTopView(QZTopView* view)
{
    if (mTopView)
        mTopView->setHostView(nullptr);
    mTopView = view;
    if (view)
        view->setHostView(this);
    // Makes the next followBounds pass the size on, even if the host itself has not changed.
    mOldBounds = {};
}

void QZGraphView::forgetView(const QZView* view)
{
    if (mTrackedView == view)
        endTracking();
}

void QZGraphView::beginDrag(QZPoint where, const DragDescription& drag)
{
    // Ticks go on in the nested event loop; the scope keeps removed views in memory until it
    // returns.
    const DispatchScope scope;
    endTracking();
    runDrag(where, drag);
}

std::optional<int> QZGraphView::popUpMenu(std::span<const std::string> items, int current, QZPoint corner)
{
    const DispatchScope scope;
    endTracking();
    return runMenu(items, current, corner);
}

void QZGraphView::followBounds()
{
    // Stores the new bounds and compares the old, so a change is reported once. Without a top view
    // nothing is stored, and the size is still reported later.
    if (const QZRect bounds = hostBounds(); mTopView && std::exchange(mOldBounds, bounds) != bounds)
        mTopView->setInternalBounds(bounds);
}

void QZGraphView::drawRect(GraphicsContext& context, QZRect damage)
{
    if (!mTopView)
        return;
    // Comes before the drawing, so that views are laid out for the size they are drawn at.
    followBounds();
    const GraphicsContext::Scope scope(context);
    context.clipToRect(damage);
    mTopView->drawForHost(context, damage);
}

// Needs a top view; callers test for it.
QZView& QZGraphView::keyTarget() const
{
    QZView* focus = mTopView->focusView();
    return focus ? *focus : *mTopView;
}

void QZGraphView::keyDown(KeyStroke key)
{
    // Escape reaches the language even without a top view, and then goes on to the views like
    // other keys.
    if (key.keyCode == escapeKeyCode)
        enterLanguage(OSAccess::Allowed,
                      [](LanguageEntry& entry) { entry.send(entry.process(), "escapeWindow"); });
    if (!mTopView)
        return;
    if (isTab(key))
        mTopView->tabPrevFocus();
    else if (isBackTab(key))
        mTopView->tabNextFocus();
    else
        keyTarget().keyDown(key);
}

void QZGraphView::keyUp(KeyStroke key)
{
    // Tab presses never reach a view, so their releases are held back too.
    if (mTopView && !isTab(key) && !isBackTab(key))
        keyTarget().keyUp(key);
}

void QZGraphView::flagsChanged(int modifiers)
{
    if (mTopView)
        keyTarget().keyModifiersChanged(modifiers);
}

QZView* QZGraphView::viewAt(QZPoint where) const
{
    return mTopView ? mTopView->findView(where) : nullptr;
}

// Any call may end the tracking.
void QZGraphView::callTrackedView(void (QZView::*operation)(const MouseEvent&), const MouseEvent& event)
{
    if (mTrackedView)
        (mTrackedView->*operation)(event);
    // Runs even when no view is tracked, so that waiting text is posted.
    flushPostBuf();
}

void QZGraphView::mouseDown(const MouseEvent& event)
{
    if (isTracking()) {
        // A further press during tracking belongs to the tracked view, wherever the pointer is.
        // Buttons numbered above the right one are dropped.
        if (event.buttonNumber <= rightButton)
            callTrackedView(&QZView::mouseDownAction, event);
    } else if (QZView* view = viewAt(event.where)) {
        // A view without the focus first hands the keys to the host; beginTracking then gives it
        // the focus.
        makeFirstResponder(view->isFocus() ? view->focusResponder() : nullptr);
        beginTracking(*view, event);
    }
}

void QZGraphView::beginTracking(QZView& view, const MouseEvent& event)
{
    // Set before the first call, so that forgetView can clear it if the view goes away while
    // taking the focus.
    mTrackedView = &view;
    view.makeFocus(true);
    callTrackedView(&QZView::mouseDownAction, event);
    // Skipped when the action above has opened a menu or begun a drag through this host, since
    // both end the tracking.
    callTrackedView(&QZView::mouseBeginTrack, event);
}

void QZGraphView::mouseDragged(const MouseEvent& event)
{
    // Scrolls before the view hears of the move, and only for the left button.
    if (isTracking() && mAutoScrolls && event.buttonNumber == leftButton)
        autoscroll(event.where);
    callTrackedView(&QZView::mouseTrack, event);
    callTrackedView(&QZView::mouseMoveAction, event);
}

// The release of any button ends the tracking, even if another is still down.
void QZGraphView::mouseUp(const MouseEvent& event)
{
    callTrackedView(&QZView::mouseUpAction, event);
    callTrackedView(&QZView::mouseEndTrack, event);
    endTracking();
}

void QZGraphView::mouseMoved(const MouseEvent& event)
{
    if (QZView* view = viewAt(event.where))
        view->mouseOver(event);
}

// A drop, unlike a click, reaches the top view where there is no other.
QZView* QZGraphView::dropTargetAt(QZPoint where) const
{
    if (QZView* view = viewAt(where))
        return view;
    return mTopView && mTopView->isEnabled() && mTopView->isVisible() ? mTopView : nullptr;
}

// Null, or a view destroyed while it was asked, removes the mark and answers false.
bool QZGraphView::markDropTarget(QZView* accepting)
{
    if (accepting && accepting->isDestroyed())
        accepting = nullptr;
    if (mTopView)
        mTopView->setDragView(accepting);
    return accepting;
}

bool QZGraphView::draggingEntered(QZPoint where)
{
    QZView* view = dropTargetAt(where);
    QZView* accepting = ifAccepting(view);
    if (view && !view->isDestroyed())
        view->draggingEntered(where);
    // Marks after the call above, so a view that was destroyed in it is not marked.
    return markDropTarget(accepting);
}

bool QZGraphView::draggingUpdated(QZPoint where)
{
    QZView* view = dropTargetAt(where);
    const bool accepts = markDropTarget(ifAccepting(view));
    if (view && !view->isDestroyed())
        view->draggingUpdated(where);
    return accepts;
}

void QZGraphView::draggingExited()
{
    markDropTarget(nullptr);
}

bool QZGraphView::performDragOperation(QZPoint where)
{
    QZView* view = dropTargetAt(where);
    const bool accepts = markDropTarget(ifAccepting(view));
    // Accepting implies that the view exists and is not destroyed, so it needs no test of its own.
    if (accepts)
        view->receiveDrag();
    // Removes the mark whether or not the drop was taken.
    draggingExited();
    return accepts;
}

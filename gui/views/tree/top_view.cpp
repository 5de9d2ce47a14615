/*
 * Ties a tree of views to the host that shows it, and moves the keyboard focus and the drag
 * highlight among them. The focus lives in the outermost top view, so nested scroll views share it
 * with their window, while each top view has its own host and drag view. A view that is destroyed
 * must pass through `forgetView`, or `mDragView` would be left pointing at it.
 */
#include "gui/views/tree/top_view.h"

#include "gui/views/host/graph_view.h"

QZTopView::QZTopView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZCompositeView(parent, object, bounds)
{
    // With a parent, `mTop` stays the parent's top view, which is the link that `outermost`
    // climbs.
    if (!parent)
        mTop = this;
}

void QZTopView::willBeDestroyed()
{
    QZCompositeView::willBeDestroyed();
    if (mHostView)
        mHostView->setQZTopView(nullptr);
}

void QZTopView::resetFocus()
{
    if (QZView* view = focusView(); view && !view->canFocus())
        view->makeFocus(false);
}

void QZTopView::tabNextFocus()
{
    // Without a focus the first tab stop will do. If the focus is on the last view of the walk,
    // the first round finds nothing but sets the flag, and the second starts again from the
    // beginning.
    bool passedFocus = !focusView();
    QZView* view = outermost().nextFocus(&passedFocus, true);
    if (!view && passedFocus)
        view = outermost().nextFocus(&passedFocus, true);
    if (view)
        view->makeFocus(true);
}

void QZTopView::tabPrevFocus()
{
    QZView* last = nullptr;
    QZView* view = outermost().prevFocus(&last, true);
    // The focus was first in the walk, or there was none: `last` then holds the final tab stop,
    // which closes the circle.
    if (!view)
        view = last;
    if (view)
        view->makeFocus(true);
}

void QZTopView::setDragView(QZView* view)
{
    if (view == mDragView)
        return;
    if (mDragView)
        mDragView->setDragHilite(false);
    mDragView = view;
    if (view)
        view->setDragHilite(true);
}

void QZTopView::forgetView(const QZView* view)
{
    if (mDragView == view)
        mDragView = nullptr;
    if (mHostView)
        mHostView->forgetView(view);
}

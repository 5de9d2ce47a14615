// The root of the views that one host shows. It knows that host and the view under a drag, and the
// outermost one of a window knows which view has the keyboard focus.
#pragma once

#include "gui/views/tree/container_view.h"

class QZTopView : public QZCompositeView {
public:
    // Only a scroll view has a parent.
    QZTopView(QZContainerView* parent, KroObject* object, QZRect bounds);

    // Null until the view is given to a window.
    QZGraphView* hostView() const { return mHostView; }
    void setHostView(QZGraphView* host) { mHostView = host; }

    // What the host calls when its size has changed, and to have a part of it drawn.
    virtual void setInternalBounds(QZRect bounds) { setBounds(bounds); }
    virtual void drawForHost(GraphicsContext& context, QZRect damage) { drawIfNecessary(context, damage); }

    // In a scroll area, fits the host to the room that the views now need.
    virtual void setFrameSizeToMinimum() {}

    QZView* focusView() { return outermost().mFocusView; }
    void focusIs(QZView* view) { outermost().mFocusView = view; }
    // Takes the focus from a view that may no longer have it.
    void resetFocus();
    // Tab order is the order of creation, and the walks go from the newest view to the oldest: so Tab
    // goes to the previous view, and Shift-Tab to the next.
    void tabNextFocus();
    void tabPrevFocus();

    // The view that would accept the drag which is over it, or null.
    void setDragView(QZView* view);
    void forgetView(const QZView* view);

    QZTopView* topOfChildren() override { return this; }
    bool canReceiveDrag() override { return askObject("canReceiveDrag"); }
    void receiveDrag() override { sendMessage("receiveDrag"); }

protected:
    void willBeDestroyed() override;

private:
    QZTopView& outermost() { return mParent ? mTop->outermost() : *this; }

    QZGraphView* mHostView = nullptr;
    QZView* mFocusView = nullptr;
    QZView* mDragView = nullptr;
};

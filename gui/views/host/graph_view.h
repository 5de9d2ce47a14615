// The host carries one tree of views: that of a window, or of a scroll view inside it. This class turns
// events into calls of the views and knows nothing of the desktop; a subclass supplies the events and
// answers the views' requests, with a widget or, in tests, with a plain image.
//
// Main thread only. Events come without the language lock, and are ignored while there is no top view.
#pragma once

#include "gui/views/host/dragged_object.h"
#include "gui/views/host/mouse_event.h"

#include <memory>

class GraphicsContext;
class QWidget;
class QZTopView;
class QZView;
class ScrollArea;

enum class Cursor { arrow, resizeHorizontally, openHand };

class QZGraphView {
public:
    virtual ~QZGraphView() = default;

    QZTopView* topView() const { return mTopView; }
    void setQZTopView(QZTopView* view);
    void setAutoScrolls(bool autoScrolls) { mAutoScrolls = autoScrolls; }

    // What views ask of their host

    virtual QZRect hostBounds() const = 0;
    // That of the window, for messages to the user.
    virtual std::string windowTitle() const { return {}; }
    // Has the rectangle drawn soon.
    virtual void addDamage(QZRect rect) = 0;
    virtual void showCursor(Cursor cursor) = 0;
    // Gives the keys to a view's widget, or with null to the host.
    virtual void makeFirstResponder(QWidget* responder) = 0;

    // The parent for a view's own widgets, whose coordinates are the views'. A host without one has no
    // scroll areas either.
    virtual QWidget* widget() = 0;
    virtual std::unique_ptr<ScrollArea> makeScrollArea() = 0;

    // These two end the tracking of the mouse, and run an event loop until the user is done.
    void beginDrag(QZPoint where, const DragDescription& drag);
    // The current item is marked and lies at the corner. "-" is a separator. Answers the item chosen.
    std::optional<int> popUpMenu(std::span<const std::string> items, int current, QZPoint corner);

    void forgetView(const QZView* view);

    // Events

    // Tells the top view of a new size. Drawing begins with this.
    void followBounds();
    void drawRect(GraphicsContext& context, QZRect damage);

    void keyDown(KeyStroke key);
    void keyUp(KeyStroke key);
    void flagsChanged(int modifiers);

    // The view that gets a press gets the moves and the release too, wherever they are.
    void mouseDown(const MouseEvent& event);
    void mouseDragged(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    void mouseMoved(const MouseEvent& event);
    // For a press that a view's own widget has got.
    void beginTracking(QZView& view, const MouseEvent& event);
    void endTracking() { mTrackedView = nullptr; }
    bool isTracking() const { return mTrackedView; }

    // The dragged object must be in place (dragged_object.h). They answer whether a view accepts it.
    bool draggingEntered(QZPoint where);
    bool draggingUpdated(QZPoint where);
    void draggingExited();
    bool performDragOperation(QZPoint where);

private:
    virtual void runDrag(QZPoint where, const DragDescription& drag) = 0;
    virtual std::optional<int> runMenu(std::span<const std::string> items, int current, QZPoint corner) = 0;
    // Scrolls the point into sight, if the host lies in a scroll area.
    virtual void autoscroll(QZPoint where) = 0;

    QZView& keyTarget() const;
    QZView* viewAt(QZPoint where) const;
    QZView* dropTargetAt(QZPoint where) const;
    bool markDropTarget(QZView* accepting);
    void callTrackedView(void (QZView::*operation)(const MouseEvent&), const MouseEvent& event);

    QZTopView* mTopView = nullptr;
    QZView* mTrackedView = nullptr;
    QZRect mOldBounds;
    bool mAutoScrolls = true;
};

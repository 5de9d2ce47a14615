// The base of all views. A view is the native half of a language object, which refers to it in its first
// slot and which it calls back by name. The views of a window form a tree below a top view, whose host
// brings the events and does the redrawing. Main thread only.
//
// A view is made by `MakeQZView` and ended by `destroy`. Any message to the language may destroy it.
// Its memory then lasts until the event has been handled (disposal.h), and its requests do nothing, so
// the code that sent the message may simply carry on.
#pragma once

#include "gui/views/drawing/backgrounds.h"
#include "gui/views/host/mouse_event.h"
#include "gui/views/tree/halted_messages.h"
#include "gui/views/tree/properties.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/memory/rooted.h"

#include <limits>

class QWidget;
class QZContainerView;
class QZGraphView;
class QZTopView;

// What a view does, in one direction, when its container changes size.
enum class ResizeMode : int8_t { keepStart = -1, stretch, keepEnd };

struct Layout {
    float mMinWidth = 0, mMaxWidth = 10000;
    float mMinHeight = 0, mMaxHeight = 10000;
    float mWeight = 1;
    QZRect bounds; // the draw rectangle, in window coordinates
    ResizeMode mHResize = ResizeMode::keepStart;
    ResizeMode mVResize = ResizeMode::keepStart;
};

class QZView : public NativeObject {
public:
    // A class that puts a widget into `host()->widget()` hides this with true: it can then be made only
    // inside a window.
    static constexpr bool needsWindow = false;

    // The bounds are in the parent's coordinates. The parent takes the view in after construction, and
    // may then call `setBounds`.
    QZView(QZContainerView* parent, KroObject* object, QZRect bounds);

    // Under the language lock.
    void destroy();
    bool isDestroyed() const { return mIsDestroyed; }

    // Under the language lock. Null once the view is destroyed.
    KroObject* object() const { return mObj.object(); }

    QZContainerView* parent() const { return mParent; }
    QZTopView* top() const { return mTop; }
    // Null while the tree is in no window, and once the view is destroyed.
    QZGraphView* host() const;

    bool isEnabled() const { return mEnabled; }
    // False too when a container above it is hidden.
    bool isVisible() const;

    // Under the language lock. They answer a primitive's result code.
    virtual int setProperty(std::string_view name, PropertyValue value);
    virtual int getProperty(std::string_view name, PropertyValue target);

    // Geometry

    virtual void setBounds(QZRect bounds);
    virtual QZRect getBounds() const { return mBounds; }
    virtual QZRect getDrawBounds() const { return mLayout.bounds; }
    const Layout& getLayout() const { return mLayout; }
    virtual QZRect checkMinimumSize() const { return mBounds; }
    virtual bool isScroller() const { return false; }
    virtual void setVisibleFromParent() {}

    bool hit(QZPoint where) const { return rectContains(mLayout.bounds, where); }
    virtual QZView* findView(QZPoint where);
    virtual QZView* findViewByID(int32_t id) { return id == mID ? this : nullptr; }

    // Drawing, without the language lock. A view never draws on request: it asks its host to.

    virtual void drawIfNecessary(GraphicsContext& context, QZRect damage);
    virtual void refresh();
    virtual void refreshInRect(QZRect rect);
    void refreshFocus();

    // `animate` is called at every periodic tick between the two.
    void startAnimation();
    void stopAnimation();
    virtual void animate() { refresh(); }

    // The mouse. A press is `mouseDownAction` and `mouseBeginTrack`, a move `mouseTrack` and
    // `mouseMoveAction`, the release `mouseUpAction` and `mouseEndTrack`. The actions tell the language.

    virtual void mouseBeginTrack(const MouseEvent& event) { mouseTrack(event); }
    virtual void mouseTrack(const MouseEvent&) {}
    virtual void mouseEndTrack(const MouseEvent& event) { mouseTrack(event); }
    virtual void mouseDownAction(const MouseEvent& event);
    virtual void mouseMoveAction(const MouseEvent& event);
    virtual void mouseUpAction(const MouseEvent& event);
    virtual void mouseOver(const MouseEvent& event);

    // The keyboard

    virtual void keyDown(KeyStroke key);
    virtual void keyUp(KeyStroke key);
    virtual void keyModifiersChanged(int modifiers);

    bool isFocus() const;
    virtual bool canFocus() const;
    virtual void makeFocus(bool focus);
    // The widget that takes the keys while the view has the focus. Null means the host.
    virtual QWidget* focusResponder() const { return nullptr; }
    // One step each of the walks that Tab and Shift-Tab make. `allowed` is false below a container that
    // is hidden or disabled.
    virtual QZView* nextFocus(bool* passedFocus, bool allowed);
    virtual QZView* prevFocus(QZView** previous, bool allowed);

    // Drag and drop. What is dragged lies in a class variable of the language (dragged_object.h).

    // From a mouse operation. Returns when the drag is over.
    void beginDrag(QZPoint where);
    virtual bool canReceiveDrag() { return false; }
    virtual void receiveDrag() {}
    virtual void draggingEntered(QZPoint where) { mouseOver({.where = where}); }
    virtual void draggingUpdated(QZPoint where) { mouseOver({.where = where}); }
    void setDragHilite(bool hilite);

    // Calling the language. Inside a primitive the call is deferred, so it must own its arguments. A
    // message that a halt ends is not sent again until it is resumed (halted_messages.h).

    using ObjectTask = std::function<void(LanguageEntry&, KroObject*)>;
    void withObject(const char* selector, ObjectTask task);

    // The arguments are whatever `toSlot` takes.
    template <class... Arguments>
    void sendMessage(const char* selector, Arguments... arguments)
    {
        withObject(selector, [=](LanguageEntry& entry, KroObject* object) {
            entry.send(object, selector, arguments...);
        });
    }

    // Whether the language answers true. Never deferred: inside a primitive it is false.
    bool askObject(const char* selector);

    bool isHalted(std::string_view selector) const { return mHalted.contains(selector); }
    // In this view and those inside it. With no selector, every message.
    virtual void resumeHalted(std::string_view selector = {});

protected:
    // Paints the backgrounds.
    virtual void draw(GraphicsContext& context, QZRect damage);
    virtual void drawDisabled(GraphicsContext& context);
    virtual void drawDragHilite(GraphicsContext& context);
    virtual void drawFocus(GraphicsContext& context);
    virtual bool shouldDim() const { return true; }
    void drawOverlays(GraphicsContext& context);

    // The first step of `destroy`, while the view is still in the tree: here a view hides its widget. The
    // destructor runs later, without the lock, and must not touch other views.
    virtual void willBeDestroyed() {}

    // Sets the bounds to a Rect, and redraws the old place and the new.
    int changeBounds(PropertyValue value);

    // From the parent's coordinates to the window's.
    QZRect toDrawRect(QZRect bounds) const;
    // From the window's coordinates to the view's.
    QZPoint toLocal(QZPoint where) const;

    QZContainerView* const mParent;
    QZTopView* mTop;
    QZRect mBounds;
    Layout mLayout;
    std::unique_ptr<DrawBackground> mBackground, mBackgroundImage;
    bool mVisible = true;
    bool mEnabled = true;
    bool mCanFocus = true;

private:
    void addDamage(QZRect rect);
    // After a call of the language, under its lock.
    void noteIfHalted(const LanguageEntry& entry, const char* selector);
    bool isTabStop() const { return mEnabled && mVisible && mCanFocus; }

    template <bool QZView::*flag>
    int setFocusCondition(PropertyValue value);
    template <float Layout::*limit>
    int setLayoutLimit(PropertyValue value);
    int setBoundsProperty(PropertyValue value);
    int setResize(PropertyValue value);
    int getResize(PropertyValue target);
    int setBackground(PropertyValue value);
    int setBackgroundImage(PropertyValue value);
    int setDragLabel(PropertyValue value);
    int resumeProperty(PropertyValue value);

    Rooted mObj;
    HaltedMessages mHalted;
    bool mIsDestroyed = false;
    bool mDragHilite = false;
    int32_t mID = std::numeric_limits<int32_t>::min();
    QZColor mFocusColor{0, 0, 0, 0.5f};
    std::optional<std::string> mDragLabel;
};

// For the periodic tick: calls `animate` on the animated views, the newest first.
void doAnimatedViews();

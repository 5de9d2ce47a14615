// A window that the language has opened. It holds one host, directly or in a scroll area, and tells the
// language's window object what happens to it. That object refers to it in its first slot.
//
// A window is made with `new` and ended by `closeWindow`, after which its memory lasts as a removed
// view's does. Main thread only, except where said.
#pragma once

#include "gui/views/tree/halted_messages.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/memory/rooted.h"
#include "platform/desktop/graphics/geometry.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <optional>

class HostWidget;
class QInputEvent;
class QZTopView;
class ScrollWidget;

struct WindowStyle {
    bool hasBorders = true;
    bool isResizable = true;
    bool isClosable = true;
};

class ViewWindow final : public QWidget, public NativeObject {
public:
    // Under the language lock. The window scrolls if its top view does, and is not shown yet.
    ViewWindow(KroObject* object, QZTopView& topView, QZRect bounds, WindowStyle style);

    // Without the language lock. Sends "closed", and destroys the views.
    void closeWindow();
    void closeSilently();

    HostWidget& host() const { return *mHost; }

    // Those of the content, in the language's screen coordinates.
    QZRect contentBounds() const;
    void setContentBounds(QZRect bounds);

    void toFront();
    void becomeFullScreen();
    void endFullScreen();

    // Returns when `abortModal` is called or the window closes, and leaves it closed.
    void runAsModal();
    // Blocks the parent until `endSheet`, which closes this window at the next tick.
    void runAsModalSheet(ViewWindow& parent);
    void endSheet();

    // Whether the user may close it. Any thread that holds the language lock.
    void setWindowShouldClose(bool shouldClose) { mShouldClose = shouldClose; }
    void setAcceptsClickThrough(bool accepts) { mAcceptsClickThrough = accepts; }
    void setAcceptsMouseOver(bool accepts) { mAcceptsMouseOver = accepts; }

    // For its hosts.
    bool acceptsMouseOver() const { return mAcceptsMouseOver; }
    bool admitsPress(const QInputEvent& press) const;
    void callDrawHook();

    void toggleUIEditMode() { sendToObject("toggleEditMode"); }

    // Calls again what a halt ended (halted_messages.h), here and in the views.
    void resumeHalted();

private:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override { fitContent(); }

    void fitContent();
    void place(QRect geometry);
    void showModally(Qt::WindowModality modality);
    void releaseLanguageSide();
    // With `conditionSlot`, only while that instance variable of the object is not nil.
    void sendToObject(const char* selector, std::optional<int> conditionSlot = {});

    Rooted mWindowObj;
    HaltedMessages mHalted;
    const WindowStyle mStyle;
    HostWidget* mHost = nullptr;
    ScrollWidget* mScrollArea = nullptr;

    bool mIsClosed = false;
    std::atomic<bool> mShouldClose = true;
    bool mAcceptsClickThrough = true;
    bool mAcceptsMouseOver = false;
    uint32_t mActivationTime = 0; // on the clock of input events
    QRect mGeometryBeforeFullScreen;
    kroslot mSheetParent = o_nil;
};

// Has the operation done at the next tick, if the window that the slot refers to is still open. Any thread.
void deferToWindow(kroslot window, std::function<void(ViewWindow&)> operation);

// Ends the innermost modal run, if there is one.
void abortModal();

// Before a recompilation, without the language lock.
void closeAllViewWindows();

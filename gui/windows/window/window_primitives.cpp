// The primitives of the language's windows. On a window that has closed they succeed and do nothing.
#include "gui/windows/window/window_primitives.h"

#include "gui/views/gui_primitive.h"
#include "gui/views/tree/top_view.h"
#include "gui/windows/host/host_widget.h"
#include "gui/windows/window/view_window.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/screen.h"

namespace {

// Null once the window has closed, since closing puts nil in the object's first slot. Callers take
// null to mean that there is nothing to do.
ViewWindow* windowOf(PrimitiveCall& call)
{
    return wrappedNative<ViewWindow>(call.receiver());
}

// Passes on the handle and not a pointer, so a window that closes before the tick is simply not
// found. The wait also lets operations such as closeWindow run without the language lock. Success
// is answered before the operation has run, so it has no way to report a failure.
int defer(PrimitiveCall& call, std::function<void(ViewWindow&)> operation)
{
    if (const KroObject* object = call.receiver().asInstance(1))
        deferToWindow(object->slots()[0], std::move(operation));
    return primOk;
}

template <auto operation>
int prDeferred(PrimitiveCall& call)
{
    return defer(call, operation);
}

// Sets the flag at once, not at the next tick. The setter may be a method of the window or a free
// function that takes one.
template <auto setter>
int prSetFlag(PrimitiveCall& call)
{
    if (ViewWindow* window = windowOf(call))
        std::invoke(setter, *window, call.arg(1).isTrue());
    return primOk;
}

int prNew(PrimitiveCall& call)
{
    enum { nameArg = 1, boundsArg, resizableArg, borderArg, scrollArg, topViewArg, unclosableArg };
    const auto name = call.arg(nameArg).asString();
    if (!name)
        return primWrongType;
    QZRect bounds;
    if (int failure = slotGetQZRect(call.arg(boundsArg), &bounds))
        return failure;
    KroObject* object = call.receiver().asInstance(1);
    auto* topView = wrappedNative<QZTopView>(call.arg(topViewArg));
    // A top view can have only one host. The scroll argument must agree with the view, because the
    // constructor goes by the view's type and never sees the argument.
    if (!object || !topView || topView->hostView() || topView->isScroller() != call.arg(scrollArg).isTrue())
        return primWrongType;
    // Checked before the window is made, because the constructor writes its handle into the
    // object's first slot.
    if (object->isImmutable())
        return primImmutable;

    // The last argument has the opposite sense to the field: false for unclosable gives a closable
    // window.
    const WindowStyle style{.hasBorders = call.arg(borderArg).isTrue(),
                            .isResizable = call.arg(resizableArg).isTrue(),
                            .isClosable = call.arg(unclosableArg).isFalse()};
    // Not deleted here, as the window lasts until closeWindow. If the object already had a window,
    // its slot now refers to the new one, and the old one leaves that slot alone when it closes.
    auto* window = new ViewWindow(object, *topView, bounds, style);
    window->setWindowTitle(toQt(*name));
    return primOk;
}

void refresh(ViewWindow& window)
{
    window.host().update();
}

// What a halt ended is resumed at once, so that a repaint before the next tick calls it too.
int prRefresh(PrimitiveCall& call)
{
    if (ViewWindow* window = windowOf(call))
        window->resumeHalted();
    return defer(call, refresh);
}

// Showing and hiding only give a window the bounds that it has now, with a redraw or without.
template <bool redraws>
int prReapplyBounds(PrimitiveCall& call)
{
    const ViewWindow* current = windowOf(call);
    if (!current)
        return primOk;
    return defer(call, [bounds = current->contentBounds()](ViewWindow& window) {
        // Also lays out the content again and, for a window that cannot be resized, fixes its size
        // anew.
        window.setContentBounds(bounds);
        if (redraws)
            refresh(window);
    });
}

int prSetName(PrimitiveCall& call)
{
    const auto name = call.arg(1).asString();
    if (!name)
        return primWrongType;
    // The name is checked before the window, so a wrong type fails even when the window has
    // closed.
    if (ViewWindow* window = windowOf(call))
        window->setWindowTitle(toQt(*name));
    return primOk;
}

int prSetAlpha(PrimitiveCall& call)
{
    float alpha = 1;
    if (int failure = call.read(alpha))
        return failure;
    // The number is copied into the operation, since the call will be over when the tick comes.
    return defer(call, [alpha](ViewWindow& window) { window.setWindowOpacity(clipToUnit(alpha)); });
}

int prSetBounds(PrimitiveCall& call)
{
    QZRect bounds;
    if (int failure = slotGetQZRect(call.arg(1), &bounds))
        return failure;
    return defer(call, [bounds](ViewWindow& window) { window.setContentBounds(bounds); });
}

// Writes into the Rect that the caller passed as the first argument, and answers that same object.
int answerRect(PrimitiveCall& call, QZRect rect)
{
    if (int failure = setSlotRect(call.arg(1), rect))
        return failure;
    return call.answer(call.arg(1));
}

int prGetBounds(PrimitiveCall& call)
{
    if (const ViewWindow* window = windowOf(call))
        return answerRect(call, window->contentBounds());
    // With the window closed, the Rect is left as it was, but an argument of another kind fails
    // just as it would with an open window.
    return call.arg(1).asKindOf(getsym("Rect")->classobj) ? primOk : primWrongType;
}

int prGetScreenBounds(PrimitiveCall& call)
{
    // The receiver plays no part, so every window gets the same answer.
    return answerRect(call, mainScreenBounds());
}

int prStopModal(PrimitiveCall&)
{
    // Not deferred: quitting the loop lets runAsModal return, and that closes its window. The
    // receiver is ignored. If A runs modally and then B, the first call ends B and the next one,
    // after B's loop has returned, ends A.
    abortModal();
    return primOk;
}

int prRunModalSheet(PrimitiveCall& call)
{
    const KroObject* parentObject = call.arg(1).asInstance(1);
    if (!parentObject)
        return primWrongType;
    // The parent is looked up again at the tick, and if it has closed by then the sheet is not
    // run.
    return defer(call, [handle = parentObject->slots()[0]](ViewWindow& sheet) {
        if (auto* parent = findNative<ViewWindow>(handle))
            sheet.runAsModalSheet(*parent);
    });
}

int prStopModalSheet(PrimitiveCall& call)
{
    // Called directly, since endSheet itself defers the closing, and does nothing for a window
    // that was never made a sheet.
    if (ViewWindow* window = windowOf(call))
        window->endSheet();
    return primOk;
}

} // namespace

void initWindowPrimitives()
{
    // Close may come from any thread because it only queues work, and SetShouldClose because its
    // flag is atomic. The others stay on the main thread, where the widgets and the plain flags
    // belong. RunModal is deferred, so the language goes on at once and does not wait for the
    // modal loop to end.
    definePrimitives({
        {"_QZWindow_New", onMainThread<prNew>, 8},
        {"_QZWindow_Refresh", onMainThread<prRefresh>, 1},
        {"_QZWindow_Close", onAnyThread<prDeferred<&ViewWindow::closeWindow>>, 1},
        {"_QZWindow_Minimize", onMainThread<prDeferred<&ViewWindow::showMinimized>>, 1},
        {"_QZWindow_ToFront", onMainThread<prDeferred<&ViewWindow::toFront>>, 1},
        {"_QZWindow_BeginFullScreen", onMainThread<prDeferred<&ViewWindow::becomeFullScreen>>, 1},
        {"_QZWindow_EndFullScreen", onMainThread<prDeferred<&ViewWindow::endFullScreen>>, 1},
        {"_QZWindow_SetShouldClose", onAnyThread<prSetFlag<&ViewWindow::setWindowShouldClose>>, 2},
        {"_QZWindow_Show", onMainThread<prReapplyBounds<true>>, 1},
        {"_QZWindow_Hide", onMainThread<prReapplyBounds<false>>, 1},
        {"_QZWindow_AlwaysOnTop", onMainThread<prSetFlag<setAlwaysOnTop>>, 2},
        {"_QZWindow_AcceptsClickThrough", onMainThread<prSetFlag<&ViewWindow::setAcceptsClickThrough>>, 2},
        {"_QZWindow_SetName", onMainThread<prSetName>, 2},
        {"_QZWindow_SetAlpha", onMainThread<prSetAlpha>, 2},
        {"_QZWindow_SetBounds", onMainThread<prSetBounds>, 2},
        {"_QZWindow_GetBounds", onMainThread<prGetBounds>, 2},
        {"_QZWindow_GetScreenBounds", onMainThread<prGetScreenBounds>, 2},
        {"_QZWindow_SetAcceptMouseOver", onMainThread<prSetFlag<&ViewWindow::setAcceptsMouseOver>>, 2},
        {"_QZWindow_RunModal", onMainThread<prDeferred<&ViewWindow::runAsModal>>, 1},
        {"_QZWindow_StopModal", onMainThread<prStopModal>, 1},
        {"_QZWindow_RunModalSheet", onMainThread<prRunModalSheet>, 2},
        {"_QZWindow_StopModalSheet", onMainThread<prStopModalSheet>, 1},
    });
}

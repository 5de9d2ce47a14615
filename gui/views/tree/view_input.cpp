// What a view does with the mouse, the keyboard and the focus, and how it calls the language.
#include "foundation/numbers/numeric.h"
#include "gui/views/host/dragged_object.h"
#include "gui/views/host/graph_view.h"
#include "gui/views/tree/top_view.h"
#include "lang/runtime/classes/class.h"

void QZView::withObject(const char* selector, ObjectTask task)
{
    if (mIsDestroyed)
        return;
    // The call may run after the view is gone, so it captures the handle and not `this`, and looks
    // the view up again. Only the pointer of `selector` is kept: the text must live on, as a
    // literal does.
    enterLanguage(OSAccess::Allowed,
                  [handle = slot(), selector, task = std::move(task)](LanguageEntry& entry) {
                      const auto* view = findNative<QZView>(handle);
                      // Checked when the call runs, not when it was asked for: an earlier deferred
                      // message may have halted in between.
                      if (!view || !view->object() || view->isHalted(selector))
                          return;
                      task(entry, view->object());
                      // The call may have destroyed the view.
                      if (auto* after = findNative<QZView>(handle))
                          after->noteIfHalted(entry, selector);
                  });
}

bool QZView::askObject(const char* selector)
{
    bool answer = false;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        // Leaves the answer at false, so a destroyed view or a halted message counts as a no.
        // Capturing by reference relies on the call being over before this function returns.
        if (!object() || isHalted(selector))
            return;
        answer = entry.send(object(), selector).isTrue();
        noteIfHalted(entry, selector);
    });
    return answer;
}

void QZView::noteIfHalted(const LanguageEntry& entry, const char* selector)
{
    if (!entry.wasHalted() || !object())
        return;
    // For an object of class Slider this gives `a Slider`, and in a window titled Mixer `a Slider
    // in the window "Mixer"`.
    std::string owner = std::string("a ") + nameOf(object()->classptr);
    if (const std::string title = host() ? host()->windowTitle() : ""; !title.empty())
        owner += " in the window \"" + title + "\"";
    mHalted.add(selector, {owner, "view"});
}

void QZView::resumeHalted(std::string_view selector)
{
    mHalted.resume(selector);
}

void QZView::mouseDownAction(const MouseEvent& event)
{
    // The language gets positions relative to the view's draw rectangle: a press at 120, 45 in a
    // view drawn from 100, 40 is sent as 20, 5.
    const QZPoint local = toLocal(event.where);
    sendMessage("mouseDown", local.x, local.y, event.modifiers, event.buttonNumber, event.clickCount);
}

void QZView::mouseMoveAction(const MouseEvent& event)
{
    const QZPoint local = toLocal(event.where);
    sendMessage("mouseMove", local.x, local.y, event.modifiers);
}

void QZView::mouseUpAction(const MouseEvent& event)
{
    const QZPoint local = toLocal(event.where);
    sendMessage("mouseUp", local.x, local.y, event.modifiers);
}

void QZView::mouseOver(const MouseEvent& event)
{
    const QZPoint local = toLocal(event.where);
    // Unlike the other mouse messages, this one sends whole numbers. Drags passing over the view
    // arrive here too.
    sendMessage("mouseOver", toInt32(local.x), toInt32(local.y), event.modifiers);
}

void QZView::keyDown(KeyStroke key)
{
    sendMessage("keyDown", key.lowByte(), key.modifiers, key.unicode, key.keyCode);
}

void QZView::keyUp(KeyStroke key)
{
    sendMessage("keyUp", key.lowByte(), key.modifiers, key.unicode, key.keyCode);
}

void QZView::keyModifiersChanged(int modifiers)
{
    sendMessage("keyModifiersChanged", modifiers);
}

void QZView::beginDrag(QZPoint where)
{
    // Sent first, so that the language can provide the object that the next line describes.
    sendMessage("beginDrag");
    const std::optional<DragDescription> drag = describeDraggedObject();
    // The message may have destroyed the view, in which case `host()` is null. A label set as a
    // property goes before the one from the object.
    if (drag && host())
        host()->beginDrag(where, {drag->text, mDragLabel.value_or(drag->label)});
}

bool QZView::isFocus() const
{
    return mTop->focusView() == this;
}

bool QZView::canFocus() const
{
    // Climbs to the root, so one hidden or disabled container, or one with `canFocus` off, is
    // enough to refuse.
    return !mIsDestroyed && isTabStop() && (!mParent || mParent->canFocus());
}

void QZView::makeFocus(bool focus)
{
    if (focus == isFocus() || (focus && !canFocus()))
        return;
    // The old view goes through its own `makeFocus`, so that its ring is erased and any override
    // runs. That call passes false and so goes no further.
    if (QZView* previous = mTop->focusView(); previous && focus)
        previous->makeFocus(false);
    mTop->focusIs(focus ? this : nullptr);
    refreshFocus();
    if (focus && host())
        host()->makeFirstResponder(focusResponder());
}

QZView* QZView::nextFocus(bool* passedFocus, bool allowed)
{
    // The focused view only raises the flag; the next tab stop in the walk then answers itself.
    // With the walk C, B, A and the focus on B, that is A.
    if (isFocus()) {
        *passedFocus = true;
        return nullptr;
    }
    return *passedFocus && allowed && isTabStop() ? this : nullptr;
}

QZView* QZView::prevFocus(QZView** previous, bool allowed)
{
    // `previous` holds the latest tab stop passed. In the walk C, B, A with the focus on B, the
    // answer is C. With the focus on C nothing is held yet, so the walk runs to its end and leaves
    // A there.
    if (isFocus() && *previous)
        return *previous;
    if (allowed && isTabStop())
        *previous = this;
    return nullptr;
}

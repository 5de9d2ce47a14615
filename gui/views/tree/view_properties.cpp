// The properties that every view has.
#include "gui/views/images/image_background.h"
#include "gui/views/tree/top_view.h"

#include <utility>

namespace {

// "resize" counts along the rows of a 3 by 3 keypad, from 1 to 9.
constexpr int numResizeModes = 3;
// The key for stretching both ways, where both modes have the value 0.
constexpr int resizeKeypadCentre = 5;

} // namespace

template <bool QZView::*flag>
int QZView::setFocusCondition(PropertyValue value)
{
    // The new value is stored before `resetFocus` runs, since `canFocus` reads these flags.
    // Setting the same value again costs no redraw.
    if (std::exchange(this->*flag, value.isTrue()) != value.isTrue()) {
        // Looks at the focus of the whole window, not of this view alone: hiding a container can
        // take it from a view deep inside.
        mTop->resetFocus();
        refresh();
    }
    return primOk;
}

template <float Layout::*limit>
int QZView::setLayoutLimit(PropertyValue value)
{
    // This only reports damage to the host and draws nothing yet, so it may come before the new
    // limit is stored.
    mTop->refresh();
    return value.into(mLayout.*limit);
}

int QZView::setBoundsProperty(PropertyValue value)
{
    if (int failure = changeBounds(value))
        return failure;
    // Comes after the bounds are stored, because the minimum size is measured from them. It does
    // nothing unless the top view scrolls.
    mTop->setFrameSizeToMinimum();
    return primOk;
}

int QZView::changeBounds(PropertyValue value)
{
    QZRect bounds;
    if (int failure = value.into(bounds))
        return failure;
    // Called on both sides of the change: first for the place the view leaves, then for the one it
    // takes. The version with the margin covers a focus ring as well.
    refreshFocus();
    setBounds(bounds);
    refreshFocus();
    return primOk;
}

int QZView::setResize(PropertyValue value)
{
    int key = 0;
    if (int failure = value.into(key))
        return failure;
    // Has to come before the casts: a key of 0 would give -2 for the horizontal mode, which is no
    // `ResizeMode`.
    if (key < 1 || key > numResizeModes * numResizeModes)
        return primIndexOutOfRange;
    // The column gives the horizontal mode, the row the vertical one. Key 6 gives 5 % 3 - 1 = 1,
    // `keepEnd`, across and 5 / 3 - 1 = 0, `stretch`, down.
    mLayout.mHResize = ResizeMode((key - 1) % numResizeModes - 1);
    mLayout.mVResize = ResizeMode((key - 1) / numResizeModes - 1);
    mTop->refresh();
    return primOk;
}

int QZView::getResize(PropertyValue target)
{
    // The inverse of `setResize`: `keepEnd` across and `stretch` down give 1 + 0 + 5 = 6, and
    // `keepStart` in both gives -1 - 3 + 5 = 1.
    return target.answer(int(mLayout.mHResize) + numResizeModes * int(mLayout.mVResize) + resizeKeypadCentre);
}

int QZView::setBackground(PropertyValue value)
{
    if (int failure = slotBackgroundVal(value, &mBackground))
        return failure;
    refresh();
    return primOk;
}

int QZView::setBackgroundImage(PropertyValue value)
{
    if (int failure = slotBackgroundImageVal(value, &mBackgroundImage))
        return failure;
    refresh();
    return primOk;
}

int QZView::setDragLabel(PropertyValue value)
{
    // Nil is accepted and takes the label away, after which `beginDrag` uses the one from the
    // dragged object.
    if (!value.isNil() && !value.asString())
        return primWrongType;
    mDragLabel = value.asString();
    return primOk;
}

int QZView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZView> setters[] = {
        {"bounds", callMember<&QZView::setBoundsProperty>},
        {"visible", callMember<&QZView::setFocusCondition<&QZView::mVisible>>},
        {"enabled", callMember<&QZView::setFocusCondition<&QZView::mEnabled>>},
        {"canFocus", callMember<&QZView::setFocusCondition<&QZView::mCanFocus>>},
        {"resize", callMember<&QZView::setResize>},
        {"id", storeField<&QZView::mID>},
        {"minWidth", callMember<&QZView::setLayoutLimit<&Layout::mMinWidth>>},
        {"maxWidth", callMember<&QZView::setLayoutLimit<&Layout::mMaxWidth>>},
        {"minHeight", callMember<&QZView::setLayoutLimit<&Layout::mMinHeight>>},
        {"maxHeight", callMember<&QZView::setLayoutLimit<&Layout::mMaxHeight>>},
        {"background", callMember<&QZView::setBackground>},
        {"backgroundImage", callMember<&QZView::setBackgroundImage>},
        {"focusColor", storeAndRefresh<&QZView::mFocusColor>},
        {"dragLabel", callMember<&QZView::setDragLabel>},
        {"resume", callMember<&QZView::resumeProperty>},
    };
    const auto set = findProperty(setters, name);
    // The end of the chain: derived classes search their own tables first and pass on what they do
    // not know, so a name missing here is an unknown property.
    return set ? set(*this, value) : primPropertyNotFound;
}

// The message whose function the code has replaced.
int QZView::resumeProperty(PropertyValue value)
{
    const KroSymbol* selector = value.asSymbol();
    if (!selector)
        return primWrongType;
    // A virtual call, so that a container can pass it on to the views inside it.
    resumeHalted(selector->text());
    return primOk;
}

int QZView::getProperty(std::string_view name, PropertyValue target)
{
    // "bounds" is in the parent's coordinates, as it was set; "absoluteBounds" is the draw
    // rectangle in the window's.
    static constexpr Property<QZView> getters[] = {
        {"bounds", answerField<&QZView::mBounds>},
        {"absoluteBounds", [](QZView& view, PropertyValue rect) { return rect.answer(view.mLayout.bounds); }},
        {"visible", answerField<&QZView::mVisible>},
        {"enabled", answerField<&QZView::mEnabled>},
        {"resize", callMember<&QZView::getResize>},
        {"id", answerField<&QZView::mID>},
        {"focusColor", answerField<&QZView::mFocusColor>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : primPropertyNotFound;
}

/*
 * Passes drawing, searches, focus moves and visibility on from a container to its children, which
 * may be containers themselves. The child list runs from oldest to newest. Drawing follows that
 * order, so newer views cover older ones, while searches go backwards and stop at the first
 * answer, so the view on top is found first. A composite view also moves and stretches its
 * children when its own bounds change.
 */
#include "gui/views/tree/container_view.h"

#include "gui/views/tree/top_view.h"

#include <array>
#include <memory_resource>

namespace {

// A copy of a child list, which lies on the stack unless it is very long.
class ChildrenCopy {
public:
    explicit ChildrenCopy(std::span<QZView* const> children)
        : mCopy(children.begin(), children.end(), &mMemory)
    {
    }

    auto begin() const { return mCopy.begin(); }
    auto end() const { return mCopy.end(); }

private:
    // The order of these three matters: the vector takes its memory from the resource, which takes
    // it from the array, and they are destroyed in reverse. Up to 256 children fit in the array.
    std::array<QZView*, 256> mRoom;
    std::pmr::monotonic_buffer_resource mMemory{mRoom.data(), sizeof mRoom};
    std::pmr::vector<QZView*> mCopy;
};

} // namespace

template <class Question>
QZView* QZContainerView::askChildren(Question question) const
{
    for (auto child = mChildren.rbegin(); child != mChildren.rend(); ++child) {
        if (QZView* answer = question(**child))
            return answer;
    }
    return nullptr;
}

void QZContainerView::add(QZView* child)
{
    mChildren.push_back(child);
    child->refresh();
}

void QZContainerView::remove(QZView* child)
{
    std::erase(mChildren, child);
}

void QZContainerView::willBeDestroyed()
{
    // Relies on destroy() taking the child out of mChildren, or the loop would not end. Reading
    // the list afresh each time also allows for a child that takes others with it.
    while (!mChildren.empty())
        mChildren.back()->destroy();
}

int QZContainerView::setVisible(PropertyValue value)
{
    if (mVisible == value.isTrue())
        return primOk;
    // Set before the calls below, since canFocus and the focus searches read it.
    mVisible = value.isTrue();
    setVisibleFromParent();
    mTop->resetFocus();
    refresh();
    return primOk;
}

int QZContainerView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZContainerView> setters[] = {
        {"visible", callMember<&QZContainerView::setVisible>},
        {"relativeOrigin", storeField<&QZContainerView::mRelativeOrigin>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

QZRect QZContainerView::unionWithChildren(QZRect rect) const
{
    for (const QZView* child : mChildren)
        rect = QZRectUnion(rect, child->checkMinimumSize());
    return rect;
}

void QZContainerView::setVisibleFromParent()
{
    for (QZView* child : mChildren)
        child->setVisibleFromParent();
}

// Answers null, not the container itself, when no child lies under the point. A disabled or hidden
// container hides its whole subtree from the search.
QZView* QZContainerView::findView(QZPoint where)
{
    if (!mEnabled || !mVisible)
        return nullptr;
    // A scroll view has a host of its own, which gets its events.
    return askChildren(
        [where](QZView& child) { return child.isScroller() ? nullptr : child.findView(where); });
}

QZView* QZContainerView::findViewByID(int32_t id)
{
    if (QZView::findViewByID(id))
        return this;
    return askChildren([id](QZView& child) { return child.findViewByID(id); });
}

void QZContainerView::drawIfNecessary(GraphicsContext& context, QZRect damage)
{
    if (mVisible && rectsOverlap(getDrawBounds(), damage))
        drawWithChildren(context, damage);
}

void QZContainerView::drawWithChildren(GraphicsContext& context, QZRect damage)
{
    draw(context, damage);
    // A child that the language draws may add and remove others.
    for (QZView* child : ChildrenCopy(mChildren)) {
        // Drawing an earlier sibling may have destroyed this child, which the copy still lists. A
        // child added meanwhile is not in the copy, so this pass does not draw it.
        if (!child->isDestroyed())
            child->drawIfNecessary(context, damage);
    }
    drawOverlays(context);
}

void QZContainerView::resumeHalted(std::string_view selector)
{
    QZView::resumeHalted(selector);
    for (QZView* child : mChildren)
        child->resumeHalted(selector);
}

// Asks every ancestor in turn, so one that is disabled or hidden keeps the focus from all views
// below it.
bool QZContainerView::canFocus() const
{
    return mEnabled && mVisible && (!mParent || mParent->canFocus());
}

QZView* QZContainerView::nextFocus(bool* passedFocus, bool allowed)
{
    // The children are asked even when this turns false, so that `passedFocus` still goes through
    // the whole subtree.
    allowed = allowed && mEnabled && mVisible;
    return askChildren([=](QZView& child) { return child.nextFocus(passedFocus, allowed); });
}

QZView* QZContainerView::prevFocus(QZView** previous, bool allowed)
{
    allowed = allowed && mEnabled && mVisible;
    return askChildren([=](QZView& child) { return child.prevFocus(previous, allowed); });
}

// The bounds are stored last. While a window is being resized, the difference between its top view's
// draw rectangle and bounds thus tells every container how the window has changed.
void QZCompositeView::setBounds(QZRect bounds)
{
    // The new draw rectangle is stored before the children are resized and mBounds after them,
    // because followResize takes the old size from mBounds.
    mLayout.bounds = toDrawRect(bounds);
    for (QZView* child : mChildren) {
        QZRect childBounds = child->getBounds();
        followResize(childBounds, child->getLayout().mHResize, horizontalAxis, bounds);
        followResize(childBounds, child->getLayout().mVResize, verticalAxis, bounds);
        child->setBounds(childBounds);
    }
    mBounds = bounds;
}

// Adjusts one axis of a child's bounds, and leaves it alone in modes other than these two. If this
// view grows from 100 to 130 while the window grows from 400 to 450, a stretching child gains 30
// when its origin is relative or this view has no parent, and otherwise 50.
void QZCompositeView::followResize(QZRect& child, ResizeMode mode, Axis axis, QZRect newBounds) const
{
    const float ownGrowth = newBounds.*axis.length - mBounds.*axis.length;
    const QZRect oldWindow = mTop->getBounds();
    // With a scrolling top view both rectangles are the same, so the window counts as unchanged.
    const QZRect newWindow = mTop->isScroller() ? oldWindow : mTop->getLayout().bounds;

    if (mode == ResizeMode::stretch) {
        const bool followsWindow = mParent && !relativeOrigin();
        child.*axis.length += followsWindow ? newWindow.*axis.length - oldWindow.*axis.length : ownGrowth;
    } else if (mode == ResizeMode::keepEnd) {
        // The child keeps its length and moves with the far end: if that goes from 200 to 250, a
        // start of 150 becomes 200. If this view has a parent and kept its length, the window's
        // end is followed instead, unless the origin is relative.
        if (!mParent || ownGrowth != 0)
            child.*axis.start += axis.end(newBounds) - axis.end(mBounds);
        else if (!relativeOrigin())
            child.*axis.start += axis.end(newWindow) - axis.end(oldWindow);
    }
}

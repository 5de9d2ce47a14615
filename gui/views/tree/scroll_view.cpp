/*
 * Keeps a scroll area in step with the views it holds: adding or removing a child, or changing the
 * style, measures the children again and gives the area a new minimum content size. Property
 * writes reach the area through `changeArea`, which raises a flag while it runs, so that
 * `userScrolled` can tell the view's own moves from the user's. `setScrollArea` has to come first,
 * for without an area `changeArea` does nothing. `QZScrollView` adds an area of its own, made by
 * the surrounding host, and passes frame and visibility on to it.
 */
#include "gui/views/tree/scroll_view.h"

#include "gui/views/host/graph_view.h"

#include <utility>

template <class Change>
void QZScrollTopView::changeArea(Change change)
{
    if (!mScrollView)
        return;
    // The former value is put back, not false. When one change runs inside another, the inner one
    // saves true and restores true, so the outer one stays marked as internal.
    const bool wasInternal = std::exchange(mInternalChange, true);
    change(*mScrollView);
    mInternalChange = wasInternal;
}

void QZScrollTopView::setScrollArea(ScrollArea& area)
{
    // Has to be set before the last call here, since `changeArea` returns at once while it is
    // null. `mStyle` may already hold flags that were set before there was an area.
    mScrollView = &area;
    area.content().setQZTopView(this);
    area.setAreaStyle(mStyle);
    setFrameSizeToMinimum();
}

void QZScrollTopView::userScrolled()
{
    // The flag is up only while `changeArea` runs, so this holds back just those reports that
    // arrive during the change itself.
    if (!mInternalChange)
        sendMessage("doAction");
}

void QZScrollTopView::add(QZView* child)
{
    QZTopView::add(child);
    setFrameSizeToMinimum();
}

void QZScrollTopView::remove(QZView* child)
{
    QZTopView::remove(child);
    setFrameSizeToMinimum();
}

void QZScrollTopView::setFrameSizeToMinimum()
{
    // The measuring starts from a rectangle of 1 by 1 at the origin, so a view without children
    // still asks for that much. A child that reaches from 10, 20 to 110, 70 makes it 110 by 70.
    changeArea([this](ScrollArea& area) { area.setMinimumContentSize(checkMinimumSize().size()); });
}

// The draw rectangle does not follow the content.
void QZScrollTopView::refresh()
{
    if (hostView())
        hostView()->addDamage(hostView()->hostBounds());
}

// The flag is a template argument, so each one gets a function of the plain form that the setter
// table takes.
template <bool ScrollArea::Style::*setting>
int QZScrollTopView::setStyle(PropertyValue value)
{
    // Stored even when there is no area yet; `setScrollArea` hands the whole style over later.
    mStyle.*setting = value.isTrue();
    changeArea([this](ScrollArea& area) { area.setAreaStyle(mStyle); });
    setFrameSizeToMinimum();
    refresh();
    return primOk;
}

int QZScrollTopView::setClipViewOrigin(PropertyValue value)
{
    QZPoint origin;
    if (int failure = value.into(origin))
        return failure;
    // As an internal change, a position set by the language does not come back to it as
    // `doAction`.
    changeArea([origin](ScrollArea& area) { area.scrollTo(origin); });
    refresh();
    return primOk;
}

int QZScrollTopView::setAutoScrolls(PropertyValue value)
{
    changeArea([value](ScrollArea& area) { area.content().setAutoScrolls(value.isTrue()); });
    return primOk;
}

int QZScrollTopView::setVisible(PropertyValue value)
{
    // Stored before `resetFocus`, because `canFocus` reads it: a view inside a hidden one then
    // gives up the focus.
    mVisible = value.isTrue();
    changeArea([this](ScrollArea& area) { area.setAreaVisible(mVisible); });
    setVisibleFromParent();
    resetFocus();
    return primOk;
}

int QZScrollTopView::setProperty(std::string_view name, PropertyValue value)
{
    using Self = QZScrollTopView;
    using Style = ScrollArea::Style;
    static constexpr Property<Self> setters[] = {
        {"setHasHorizontalScroller", callMember<&Self::setStyle<&Style::hasHorizontalScroller>>},
        {"setHasVerticalScroller", callMember<&Self::setStyle<&Style::hasVerticalScroller>>},
        {"setAutohidesScrollers", callMember<&Self::setStyle<&Style::autohidesScrollers>>},
        {"clipViewOrigin", callMember<&Self::setClipViewOrigin>},
        {"setAutoScrolls", callMember<&Self::setAutoScrolls>},
        {"visible", callMember<&Self::setVisible>},
    };
    const auto set = findProperty(setters, name);
    // This table is searched first, so its "visible" takes the place of the general one in
    // `QZView`.
    return set ? set(*this, value) : QZTopView::setProperty(name, value);
}

int QZScrollTopView::getProperty(std::string_view name, PropertyValue target)
{
    static constexpr Property<ScrollArea> getters[] = {
        {"clipViewOrigin",
         [](ScrollArea& area, PropertyValue to) { return to.answer(area.scrollPosition()); }},
        {"absoluteBounds", [](ScrollArea& area, PropertyValue to) { return to.answer(area.areaFrame()); }},
        {"innerBounds",
         [](ScrollArea& area, PropertyValue to) { return to.answer(area.content().hostBounds()); }},
    };
    const auto get = findProperty(getters, name);
    // The getters work on the area itself. Until there is one, even the names listed here go on to
    // the base class.
    return get && mScrollView ? get(*mScrollView, target) : QZTopView::getProperty(name, target);
}

// `host()` is the parent's host here, and it makes the area, so the parent must already be in a
// window.
QZScrollView::QZScrollView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZScrollTopView(parent, object, bounds), mOwnArea(host()->makeScrollArea())
{
    mOwnArea->setAreaFrame(mLayout.bounds);
    setScrollArea(*mOwnArea);
    QZScrollView::setVisibleFromParent();
}

void QZScrollView::willBeDestroyed()
{
    // The base class first detaches this view from the area's host. The area is only hidden here;
    // it is freed with the view's memory, which `destroy` puts off.
    QZScrollTopView::willBeDestroyed();
    mOwnArea->setAreaVisible(false);
}

void QZScrollView::setBounds(QZRect frame)
{
    changeArea([frame](ScrollArea& area) { area.setAreaFrame(frame); });
}

void QZScrollView::setVisibleFromParent()
{
    // Asks `isVisible()` and not `mVisible`, so the area is hidden too when a container further up
    // is.
    changeArea([this](ScrollArea& area) { area.setAreaVisible(isVisible()); });
    QZScrollTopView::setVisibleFromParent();
    resetFocus();
}

// The background covers the whole host, also where no child reaches.
void QZScrollView::drawForHost(GraphicsContext& context, QZRect damage)
{
    // `drawIfNecessary` is empty in this class, so a drawing pass of the surrounding tree leaves
    // the content out. It is painted from here, when the area's own host asks.
    if (mVisible && rectsOverlap(getDrawBounds(), damage))
        drawWithChildren(context, damage);
}

int QZScrollView::setFrame(PropertyValue value)
{
    QZRect bounds;
    if (int failure = value.into(bounds))
        return failure;
    // The value is in the parent's coordinates, the area's frame in the window's. In a parent with
    // relative origin drawn at 50, 30, a frame at 10, 10 goes to 60, 40.
    setBounds(toDrawRect(bounds));
    return primOk;
}

int QZScrollView::setVisible(PropertyValue value)
{
    mVisible = value.isTrue();
    setVisibleFromParent();
    return primOk;
}

int QZScrollView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZScrollView> setters[] = {
        {"bounds", callMember<&QZScrollView::setFrame>},
        {"border", callMember<&QZScrollView::setStyle<&ScrollArea::Style::hasBorder>>},
        {"visible", callMember<&QZScrollView::setVisible>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZScrollTopView::setProperty(name, value);
}

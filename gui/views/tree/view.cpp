// A view's life, geometry and drawing.
#include "gui/views/tree/view.h"

#include "gui/views/host/disposal.h"
#include "gui/views/host/graph_view.h"
#include "gui/views/tree/top_view.h"

#include <utility>

namespace {

constexpr float focusRingWidth = 2;
constexpr float focusRingDistance = 2;
constexpr float focusMargin = 4; // covers the ring
constexpr float dragHiliteWidth = 4;
constexpr QZColor dragHiliteColor{0, 0, 1, 0.4f};
constexpr QZColor disabledVeil{1, 1, 1, 0.5f};

std::vector<QZView*> gAnimatedViews; // the oldest first

} // namespace

QZView::QZView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : mParent(parent), mTop(parent ? parent->topOfChildren() : nullptr), mBounds(bounds), mObj(object)
{
    mLayout.bounds = toDrawRect(bounds);
    object->slots()[0] = slot();
}

void QZView::destroy()
{
    // These steps need the view still in its tree: `host()` answers null once `mIsDestroyed` is
    // set, and then neither the redraw of the focus ring nor a widget could be reached.
    willBeDestroyed();
    stopAnimation();
    makeFocus(false);
    mTop->forgetView(this);
    if (mParent)
        mParent->remove(this);
    // The object may have been given another view since.
    if (object() && NativeObject::find(object()->slots()[0]) == this)
        object()->slots()[0] = o_nil;
    mObj.reset();
    mIsDestroyed = true;
    // The view takes ownership of itself here, so it must come from `new` and be destroyed only
    // once. Callers further up the stack can still read `mIsDestroyed`.
    disposeLater(std::unique_ptr<QZView>(this));
}

QZGraphView* QZView::host() const
{
    return mIsDestroyed ? nullptr : mTop->hostView();
}

bool QZView::isVisible() const
{
    return mVisible && (!mParent || mParent->isVisible());
}

QZRect QZView::toDrawRect(QZRect bounds) const
{
    // A scroll view answers false to `relativeOrigin`, so the bounds of its children are already
    // in the coordinates of its host.
    return mParent && mParent->relativeOrigin() ? offsetRect(bounds, mParent->getLayout().bounds.origin())
                                                : bounds;
}

QZPoint QZView::toLocal(QZPoint where) const
{
    const QZRect bounds = getDrawBounds();
    return {where.x - bounds.x, where.y - bounds.y};
}

void QZView::setBounds(QZRect bounds)
{
    mBounds = bounds;
    mLayout.bounds = toDrawRect(bounds);
}

QZView* QZView::findView(QZPoint where)
{
    return mEnabled && mVisible && hit(where) ? this : nullptr;
}

void QZView::drawIfNecessary(GraphicsContext& context, QZRect damage)
{
    // The focus ring lies outside the bounds. With the focus, the rectangle grows by 4 on each
    // side, so damage that touches only the ring still gets it drawn.
    if (!mVisible || !rectsOverlap(insetRect(getDrawBounds(), isFocus() ? -focusMargin : 0), damage))
        return;
    {
        const GraphicsContext::Scope scope(context);
        draw(context, damage);
    }
    drawOverlays(context);
}

void QZView::draw(GraphicsContext& context, QZRect)
{
    if (mBackground)
        mBackground->draw(context, getDrawBounds());
    if (mBackgroundImage)
        mBackgroundImage->draw(context, getDrawBounds());
}

void QZView::drawOverlays(GraphicsContext& context)
{
    // If something in `draw` has led to `destroy`, the memory is still there, but nothing more is
    // painted for the view.
    if (mIsDestroyed)
        return;
    drawDisabled(context);
    drawDragHilite(context);
    drawFocus(context);
}

void QZView::drawDisabled(GraphicsContext& context)
{
    if (!mEnabled && shouldDim())
        context.fillRect(getDrawBounds(), disabledVeil);
}

void QZView::drawDragHilite(GraphicsContext& context)
{
    // Half the line width is taken off each side, so the line stays within the bounds and a plain
    // `refresh` is enough to paint or erase it.
    if (mDragHilite)
        strokeRect(context, insetRect(getDrawBounds(), dragHiliteWidth / 2), dragHiliteWidth,
                   dragHiliteColor);
}

void QZView::drawFocus(GraphicsContext& context)
{
    if (isFocus())
        strokeRect(context, insetRect(getDrawBounds(), -focusRingDistance), focusRingWidth, mFocusColor);
}

void QZView::addDamage(QZRect rect)
{
    if (QZGraphView* host = this->host())
        host->addDamage(rect);
}

void QZView::refresh()
{
    addDamage(mLayout.bounds);
}

void QZView::refreshFocus()
{
    // The margin is added whether or not the view has the focus, because the ring must also be
    // erased after the focus is gone.
    addDamage(insetRect(getDrawBounds(), -focusMargin));
}

void QZView::refreshInRect(QZRect rect)
{
    if (rectsOverlap(rect, mLayout.bounds))
        addDamage(rectIntersection(rect, mLayout.bounds));
}

void QZView::setDragHilite(bool hilite)
{
    if (std::exchange(mDragHilite, hilite) != hilite)
        refresh();
}

void QZView::startAnimation()
{
    // The list holds bare pointers. A destroyed view must not get back in, since `destroy` has
    // already taken it out, and a second entry would animate a view twice per tick.
    if (!mIsDestroyed && std::ranges::count(gAnimatedViews, this) == 0)
        gAnimatedViews.push_back(this);
}

void QZView::stopAnimation()
{
    std::erase(gAnimatedViews, this);
}

void doAnimatedViews()
{
    // A view that calls the language may change the list.
    const std::vector<QZView*> views = gAnimatedViews;
    for (auto view = views.rbegin(); view != views.rend(); ++view) {
        // The copy may name views that an earlier `animate` has destroyed. Their memory outlasts
        // the event, so the flag can still be read. A view that was merely stopped during this
        // tick gets one last call.
        if (!(*view)->isDestroyed())
            (*view)->animate();
    }
}

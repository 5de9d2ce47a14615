/*
 * Has language code paint the view, either straight into the window's context or into a bitmap
 * that keeps earlier frames. draw chooses between the two by mClearOnRefresh, after counting the
 * frame. Mouse events pass through noteMouse, which records the position for the language before
 * the base class handles them. Properties not in the tables here go to the base class.
 */
#include "gui/views/drawn/user_view.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/tree/container_view.h"
#include "lang/runtime/post/post.h"

#include <chrono>
#include <cmath>

namespace {

constexpr const char* drawMessage = "draw";

} // namespace

void QZUserView::draw(GraphicsContext& context, QZRect damage)
{
    QZView::draw(context, damage);
    const QZRect bounds = getDrawBounds();
    // A frame that is skipped here is not counted either. The test on the size is negated so that
    // NaN also skips.
    if (!mDrawingEnabled || isHalted(drawMessage) || !(bounds.width > 0 && bounds.height > 0))
        return;
    countFrame();
    if (mClearOnRefresh)
        drawDirectly(context, bounds);
    else
        drawThroughCache(context, bounds);
}

namespace {

// Far beyond the made-up times of a new view, so the first ten frames give rates near 0, never below.
double timeOfDay()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

// The rate comes from the ten times before this frame, which is added only afterwards. Nine gaps
// of 0.02 seconds give a span of 0.18 and a rate of 50.
void QZUserView::countFrame()
{
    float span = 0;
    for (size_t i = 1; i < mFrameTimes.size(); ++i)
        span += float(mFrameTimes[i] - mFrameTimes[i - 1]);
    mFrameRate = float(mFrameTimes.size() - 1) / span;
    // Drops the oldest time; the last place is then free for the new one.
    std::shift_left(mFrameTimes.begin(), mFrameTimes.end(), 1);
    mFrameTimes.back() = timeOfDay();
    ++mFrameCount;
}

void QZUserView::drawDirectly(GraphicsContext& context, QZRect bounds)
{
    const GraphicsContext::Scope scope(context);
    // Clips before translating, because the bounds are in the coordinates of the outer context.
    // After the translation the language draws from 0, 0 at the view's corner.
    context.clipToRect(bounds);
    context.translate(bounds.x, bounds.y);
    sendMessage(drawMessage);
    // Drops a path that the language code left unfinished, so that it does not run into the next
    // drawing.
    context.beginPath();
}

// Keeps the bitmap, and the drawing in it, while size and scale stay the same. A new bitmap starts
// without the earlier frames.
bool QZUserView::prepareCache(QZSize size, double scale)
{
    const int width = toInt32(std::ceil(size.width * scale)),
              height = toInt32(std::ceil(size.height * scale));
    // The pixel width reveals a change of scale alone: a view 100 wide needs 100 pixels at scale 1
    // and 200 at scale 2.
    if (!mCache || mCacheSize != size || mCache->width() != width)
        mCache.emplace(width, height);
    mCacheSize = size;
    return mCache->isValid();
}

void QZUserView::drawThroughCache(GraphicsContext& context, QZRect bounds)
{
    const auto scale = float(context.scale());
    if (!prepareCache(bounds.size(), scale))
        return post("Error: Failed creating valid NSBitmapImageRep for QZUserView\n");
    {
        // The block ends this context before its image is drawn below. No translation is needed,
        // as the bitmap begins at the view's corner.
        GraphicsContext cacheContext(mCache->image(), scale);
        cacheContext.makeCurrent();
        const GraphicsContext::Scope scope(cacheContext);
        sendMessage(drawMessage);
    }
    // The target is in view units and the source in pixels: 100 by 50 at scale 2 reads 200 by 100.
    context.drawImage(mCache->image(), bounds, {0, 0, bounds.width * scale, bounds.height * scale});
}

// Answers the event from which the base class gets the coordinates that the language has asked for.
MouseEvent QZUserView::noteMouse(MouseEvent event)
{
    const QZRect drawBounds = getDrawBounds();
    const QZPoint origin = mParent->parent() ? mBounds.origin() : drawBounds.origin();
    // Taken from the event before it is shifted below. With an origin and draw bounds at 20, 30, a
    // mouse at 25, 40 is stored as 5, 10, and the event moves on to 45, 70 unless the origin is
    // relative.
    mMousePosition = {event.where.x - origin.x, event.where.y - origin.y};
    if (!mRelativeOrigin)
        event.where = {event.where.x + drawBounds.x, event.where.y + drawBounds.y};
    return event;
}

void QZUserView::mouseDownAction(const MouseEvent& event)
{
    const MouseEvent adjusted = noteMouse(event);
    QZView::mouseDownAction(adjusted);
    // The drag comes after the base class has handled the press, and starts at the adjusted point.
    if (event.hasCommand())
        beginDrag(adjusted.where);
}

// A relative rectangle at 5, 5 in a view drawn at 20, 30 becomes 25, 35 for the base class.
void QZUserView::refreshInRect(QZRect rect)
{
    QZView::refreshInRect(mRelativeOrigin ? offsetRect(rect, getDrawBounds().origin()) : rect);
}

// Succeeds without effect when the view is cleared on refresh or has not yet been drawn into a
// cache.
int QZUserView::clearDrawing(PropertyValue)
{
    if (!mClearOnRefresh && mCache)
        mCache->clear();
    return primOk;
}

int QZUserView::setAnimate(PropertyValue value)
{
    if (value.isTrue())
        startAnimation();
    else
        stopAnimation();
    return primOk;
}

// What is no Point is answered as it came.
int QZUserView::getMousePosition(PropertyValue target)
{
    const int result = target.answer(mMousePosition);
    return result == primWrongType ? primOk : result;
}

int QZUserView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZUserView> setters[] = {
        {"drawingEnabled", storeField<&QZUserView::mDrawingEnabled>},
        {"clearOnRefresh", storeField<&QZUserView::mClearOnRefresh>},
        {"relativeOrigin", storeField<&QZUserView::mRelativeOrigin>},
        {"clearDrawing", callMember<&QZUserView::clearDrawing>},
        {"animate", callMember<&QZUserView::setAnimate>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

int QZUserView::getProperty(std::string_view name, PropertyValue target)
{
    static constexpr Property<QZUserView> getters[] = {
        {"mousePosition", callMember<&QZUserView::getMousePosition>},
        {"frame", answerField<&QZUserView::mFrameCount>},
        {"frameRate", answerField<&QZUserView::mFrameRate>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZView::getProperty(name, target);
}

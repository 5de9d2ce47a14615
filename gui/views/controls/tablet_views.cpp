/*
 * Turns the pen's place into the position that a report carries, in pixels for the plain view and
 * in thumb values for the slider.
 */
#include "gui/views/controls/tablet_views.h"

#include "foundation/numbers/numeric.h"

QZTabletView::Position QZTabletView::followPen(QZPoint where)
{
    const auto [x, y] = toLocal(where);
    if (!mClipToBounds)
        return {x, y};
    return {qz_clip(x, 0, getDrawBounds().width), qz_clip(y, 0, getDrawBounds().height)};
}

int QZTabletView::setProperty(std::string_view name, PropertyValue value)
{
    if (name != "clipToBounds")
        return QZView::setProperty(name, value);
    value.read(mClipToBounds);
    return primOk;
}

QZ2DTabletSlider::Position QZ2DTabletSlider::followPen(QZPoint where)
{
    setValueFromPoint(where);
    // Read after the move, so the report has the snapped values.
    return {mX, mY};
}

// The send flag is dropped, because the report itself is the message.
bool QZ2DTabletSlider::setValue(double x, double y, bool)
{
    return mClipInBounds ? QZ2DSlider::setValue(x, y, false)
                         : storeValue(mStep.snap(x, mX), mStep.snap(y, mY), false);
}

int QZ2DTabletSlider::setProperty(std::string_view name, PropertyValue value)
{
    if (name != "clipInBounds")
        return QZ2DSlider::setProperty(name, value);
    value.read(mClipInBounds);
    return primOk;
}

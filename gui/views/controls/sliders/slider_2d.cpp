/*
 * A mouse point becomes two values, which are clipped and snapped by the step and then kept in the
 * two fields that place the thumb. The "x" and "y" properties take the same path, but without a
 * message. When neither value changes, nothing is repainted or sent.
 */
#include "gui/views/controls/sliders/slider_2d.h"

namespace {

constexpr float thumbSize = 12;

} // namespace

void QZ2DSlider::draw(GraphicsContext& context, QZRect damage)
{
    drawWithKnob(context, damage, thumbRectAt(getDrawBounds(), {thumbSize, thumbSize}, mX, mY), thumbBevel);
}

bool QZ2DSlider::setValue(double x, double y, bool send)
{
    return storeValue(mStep.clipAndSnap(x, mX), mStep.clipAndSnap(y, mY), send);
}

bool QZ2DSlider::storeValue(double x, double y, bool send)
{
    // Compared after snapping, so a drag that stays within one step is silent.
    if (x == mX && y == mY)
        return false;
    mX = x;
    mY = y;
    return announceChange(send);
}

void QZ2DSlider::setValueFromPoint(QZPoint where)
{
    // setValue is virtual, so a subclass can change what a point does.
    setValue(valueAcross(getDrawBounds(), thumbSize, where), valueUpwards(getDrawBounds(), thumbSize, where),
             true);
}

int QZ2DSlider::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZ2DSlider> setters[] = {
        {"x", setNumber<&QZ2DSlider::setX>},
        {"y", setNumber<&QZ2DSlider::setY>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZSliderBase::setProperty(name, value);
}

int QZ2DSlider::getProperty(std::string_view name, PropertyValue target)
{
    static constexpr Property<QZ2DSlider> getters[] = {
        {"x", answerField<&QZ2DSlider::mX>},
        {"y", answerField<&QZ2DSlider::mY>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZSliderBase::getProperty(name, target);
}

/*
 * Leaves the values to the subclasses and handles what they share: the mouse, the knob and the
 * step. A subclass turns a point into values in setValueFromPoint and ends its setter with
 * announceChange. A new step reaches the values through snapValues.
 */
#include "gui/views/controls/sliders/slider_base.h"

void QZSliderBase::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand())
        beginDrag(event.where);
    else
        setValueFromPoint(event.where);
}

void QZSliderBase::drawWithKnob(GraphicsContext& context, QZRect damage, QZRect knob, float bevel)
{
    QZView::draw(context, damage);
    drawSunkenFrame(context, getDrawBounds());
    if (mKnob)
        mKnob->draw(context, knob);
    // Painted even without a knob background, so the thumb still shows.
    drawRaisedFrame(context, knob, bevel);
}

bool QZSliderBase::announceChange(bool send)
{
    refresh();
    if (send)
        sendMessage("doAction");
    // Constant, so that a setter can return this call as its own answer.
    return true;
}

int QZSliderBase::setStep(PropertyValue value)
{
    return mStep.read(value) ? value.answer(snapValues()) : primOk;
}

int QZSliderBase::setKnobColor(PropertyValue value)
{
    refresh();
    return slotBackgroundVal(value, &mKnob);
}

int QZSliderBase::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZSliderBase> setters[] = {
        {"step", callMember<&QZSliderBase::setStep>},
        {"knobColor", callMember<&QZSliderBase::setKnobColor>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

int QZSliderBase::getProperty(std::string_view name, PropertyValue target)
{
    return name == "step" ? target.answer(mStep.size()) : QZView::getProperty(name, target);
}

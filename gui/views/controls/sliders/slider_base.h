// What all sliders are: a knob in a sunken field, which follows the mouse and snaps to a step.
#pragma once

#include "gui/views/controls/control.h"

class QZSliderBase : public QZControl {
public:
    using QZControl::QZControl;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void mouseTrack(const MouseEvent& event) override;

protected:
    void drawWithKnob(GraphicsContext& context, QZRect damage, QZRect knob, float bevel);

    // Sends "doAction" if that changes anything.
    virtual void setValueFromPoint(QZPoint where) = 0;
    // Sets the values to what they are, after a change of the step. Answers whether they changed.
    virtual bool snapValues() = 0;

    // For the end of a `setValue`, whose answer it gives.
    bool announceChange(bool send);

    // A square slider is vertical.
    bool isHorizontal() const { return getDrawBounds().width > getDrawBounds().height; }

    ValueStep mStep;
    std::unique_ptr<DrawBackground> mKnob;

private:
    int setStep(PropertyValue value);
    int setKnobColor(PropertyValue value);
};

// A table entry that gives a number to a member function, and answers whether it changed the view.
template <auto setter, class View>
int setNumber(View& view, PropertyValue value)
{
    const auto number = value.asDouble();
    return number ? value.answer((view.*setter)(*number)) : primWrongType;
}

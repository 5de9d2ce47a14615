// A pad whose square thumb stands for two values.
#pragma once

#include "gui/views/controls/sliders/slider_base.h"

class QZ2DSlider : public QZSliderBase {
public:
    using QZSliderBase::QZSliderBase;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

protected:
    // Answers whether a value changed.
    virtual bool setValue(double x, double y, bool send);
    // Neither clips nor snaps; that is for the caller.
    bool storeValue(double x, double y, bool send);
    void setValueFromPoint(QZPoint where) override;

    double mX = 0, mY = 0;

private:
    void draw(GraphicsContext& context, QZRect damage) override;

    // The other value passes through the step again too, and no message is sent.
    bool setX(double x) { return setValue(x, mY, false); }
    bool setY(double y) { return setValue(mX, y, false); }
    // Sends the stored values through setValue once more, so that they fit the step just read.
    bool snapValues() override { return setValue(mX, mY, false); }
};

// Sliders of one value, and of a range. A vertical one has 0 at the bottom.
#pragma once

#include "gui/views/controls/sliders/slider_base.h"

class QZSlider : public QZSliderBase {
public:
    using QZSliderBase::QZSliderBase;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

private:
    void draw(GraphicsContext& context, QZRect damage) override;
    QZRect calcThumbRect() const;

    // Answers whether the value changed.
    bool setValue(double value, bool send);
    bool setValueQuietly(double value) { return setValue(value, false); }
    bool snapValues() override { return setValueQuietly(mValue); }
    void setValueFromPoint(QZPoint where) override;

    double mValue = 0;
    float mThumbSize = 12;
};

// The two ends are independent, so the low one may lie above the high one.
class QZRangeSlider : public QZSliderBase {
public:
    QZRangeSlider(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void mouseBeginTrack(const MouseEvent& event) override { mAnchor = event.where; }
    void mouseTrack(const MouseEvent& event) override;

private:
    void draw(GraphicsContext& context, QZRect damage) override;
    QZRect calcRangeRect() const;
    double valueAt(QZPoint where) const;

    bool setValue(double lo, double hi, bool send);
    bool setLo(double lo) { return setValue(lo, mHi, false); }
    bool setHi(double hi) { return setValue(mLo, hi, false); }
    bool setRange(double range) { return setHi(mLo + range); }
    bool snapValues() override { return setValue(mLo, mHi, false); }

    void setValueFromPoint(QZPoint where) override;
    void adjustLoFromPoint(QZPoint where) { setValue(valueAt(where), mHi, true); }
    void adjustHiFromPoint(QZPoint where) { setValue(mLo, valueAt(where), true); }
    void moveRangeFromPoint(QZPoint where);

    double mLo = 0, mHi = 0;
    QZPoint mAnchor; // of the press
};

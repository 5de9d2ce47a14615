// A row of values from 0 to 1, each a thumb or a bar, which the user draws by dragging across them. The
// index runs to the right and the values upwards, or, when it is not horizontal, the index downwards and
// the values to the right.
#pragma once

#include "gui/views/controls/control.h"

class QZMultiSliderView : public QZControl {
public:
    QZMultiSliderView(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void mouseBeginTrack(const MouseEvent& event) override;
    void mouseTrack(const MouseEvent& event) override;

private:
    // The index may lie outside the values.
    struct Place {
        int64_t index;
        double value;
    };

    int numValues() const { return int(mValues.size()); }
    int numReferenceValues() const;
    int startIndex() const { return std::clamp(mStartIndex, 0, numValues()); }
    int clipIndex(int64_t index) const;
    Axis indexAxis() const { return mIsHorizontal ? horizontalAxis : verticalAxis; }
    // The distance from one thumb to the next.
    double spacing() const;
    QZRect thumbRect(int index, double value) const;
    Place placeAt(QZPoint where) const;

    void draw(GraphicsContext& context, QZRect damage) override;
    void drawThumb(GraphicsContext& context, QZRect thumb, QZRect damage);
    void drawLine(GraphicsContext& context);
    void drawSelection(GraphicsContext& context);

    // Makes the index current, and answers whether its value changed. A read-only view only selects.
    bool setValue(Place place, bool send);
    void selectIndex(int index, bool send);
    void setValuesBetween(Place first, Place last);
    void selectRangeAt(QZPoint where);
    void setSelectionSize(int64_t size, int from);

    // Properties (multi_slider_properties.cpp)
    int setStep(PropertyValue value);
    int setGap(PropertyValue value);
    int setCurrentIndex(PropertyValue value);
    int setCurrentValue(PropertyValue value);
    int setValues(PropertyValue value);
    int setReferenceValues(PropertyValue value);
    int getReferenceValues(PropertyValue target);
    int answerValues(PropertyValue target, std::span<const double> values) const;

    std::vector<double> mValues;
    std::optional<std::vector<double>> mReferenceValues; // drawn with the values, and of any number
    ValueStep mStep;
    int mCurrentIndex = 0;
    double mCurrentValue = 0;
    int mSelectionSize = 1; // from the current index on
    bool mReadOnly = false;

    int mStartIndex = 0;                         // the first that is drawn
    float mThumbSize = 12, mValueThumbSize = 12; // in the directions of the index and of the value
    float mXOffset = 1;                          // the gap between thumbs
    int mElasticMode = 0;                        // the values are spread over the whole view
    QZColor mFillColor, mStrokeColor;
    bool mIsHorizontal = true, mIsFilled = false;
    bool mDrawRects = true, mDrawLines = false, mShowIndex = false;

    QZPoint mPrevPoint;
    int mAbsoluteX = 0; // of the last Control-click, in the direction of the index
};

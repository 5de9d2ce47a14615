// The multi-slider's properties. Only the two Arrays refuse a value of the wrong kind.
#include "foundation/numbers/numeric.h"
#include "gui/views/controls/property_values.h"
#include "gui/views/data/multi_slider_view.h"

// Every value is put through setValue again, which snaps it to the new step, and no message is
// sent. What cannot be read as a step is ignored.
int QZMultiSliderView::setStep(PropertyValue value)
{
    if (!mStep.read(value))
        return primOk;
    bool changed = false;
    // The |= calls setValue for every index, whereas a short-circuiting || would stop at the first
    // change.
    for (int index = 0; index < numValues(); ++index)
        changed |= setValue({index, mValues[index]}, false);
    return value.answer(changed);
}

int QZMultiSliderView::setGap(PropertyValue value)
{
    // The negated comparison also catches NaN, so a gap of 0.5, -3 or NaN becomes 0.
    if (value.read(mXOffset) && !(mXOffset >= 1))
        mXOffset = 0;
    refresh();
    return primOk;
}

int QZMultiSliderView::setCurrentIndex(PropertyValue value)
{
    // A value that gives no integer keeps the present index.
    mCurrentIndex = clipIndex(value.asInt().value_or(mCurrentIndex));
    // The selection must not run past the last value: with 8 values and index 6, a size of 5
    // becomes 2.
    setSelectionSize(mSelectionSize, mCurrentIndex);
    refresh();
    return primOk;
}

int QZMultiSliderView::setCurrentValue(PropertyValue value)
{
    // The number is clipped but, unlike in setValue, not snapped to the step. NaN is ignored, and
    // so is any number while there are no values to index.
    const auto wanted = value.asDouble();
    if (wanted && !std::isnan(*wanted) && !mValues.empty())
        mValues[mCurrentIndex] = mCurrentValue = qz_clip(*wanted, 0, 1);
    refresh();
    return primOk;
}

int QZMultiSliderView::setValues(PropertyValue value)
{
    // Read into a local vector first, so that a failure leaves the present values alone.
    std::vector<double> values;
    if (int failure = allocSlotDoubleArrayVal(value, &values))
        return failure;
    for (size_t i = 0; i < values.size(); ++i) {
        // NaN keeps the old value at its index, or gives 0 where there was none: {0.2, NaN, NaN}
        // over {0.5, 0.6} becomes {0.2, 0.6, 0}.
        if (std::isnan(values[i]))
            values[i] = i < mValues.size() ? mValues[i] : 0;
    }
    // From here on the local vector holds the old values, which the answer compares with the new.
    mValues.swap(values);
    mCurrentIndex = clipIndex(mCurrentIndex);
    refresh();
    return value.answer(mValues != values);
}

int QZMultiSliderView::setReferenceValues(PropertyValue value)
{
    // Tested before emplace, which discards the reference values that are already held.
    if (!value.asArray())
        return primWrongType;
    refresh();
    return allocSlotDoubleArrayVal(value, &mReferenceValues.emplace());
}

// What is no Array is answered as it came.
int QZMultiSliderView::answerValues(PropertyValue target, std::span<const double> values) const
{
    if (!target.asArray())
        return primOk;
    // Both callers pass numValues() numbers, so an Array with more slots than that is refused.
    return target.asArray()->size > numValues() ? primWrongType : fillNumbers(target, values);
}

int QZMultiSliderView::getReferenceValues(PropertyValue target)
{
    if (!mReferenceValues)
        return target.answer(o_nil);
    // Only the copy is fitted to the values: a single reference value of 0.3 beside three values
    // answers {0.3, 0, 0}, and surplus ones are cut off.
    std::vector<double> padded = *mReferenceValues;
    padded.resize(mValues.size());
    return answerValues(target, padded);
}

// The thumb sizes each have two names for one field, so the last one set wins. A name that the
// table lacks goes on to QZView.
int QZMultiSliderView::setProperty(std::string_view name, PropertyValue value)
{
    using View = QZMultiSliderView;
    static constexpr Property<View> setters[] = {
        {"value", callMember<&View::setValues>},
        {"referenceValues", callMember<&View::setReferenceValues>},
        {"x", callMember<&View::setCurrentIndex>},
        {"y", callMember<&View::setCurrentValue>},
        {"step", callMember<&View::setStep>},
        {"selectionSize", offerAndRefresh<&View::mSelectionSize>},
        {"readOnly", offerAndRefresh<&View::mReadOnly>},
        {"startIndex", offerAndRefresh<&View::mStartIndex>},
        {"thumbSize", offerAndRefresh<&View::mThumbSize>},
        {"indexThumbSize", offerAndRefresh<&View::mThumbSize>},
        {"thumbWidth", offerAndRefresh<&View::mValueThumbSize>},
        {"valueThumbSize", offerAndRefresh<&View::mValueThumbSize>},
        {"xOffset", callMember<&View::setGap>},
        {"elasticResizeMode", offerAndRefresh<&View::mElasticMode>},
        {"fillColor", offerAndRefresh<&View::mFillColor>},
        {"strokeColor", offerAndRefresh<&View::mStrokeColor>},
        {"isHorizontal", offerAndRefresh<&View::mIsHorizontal>},
        {"isFilled", offerAndRefresh<&View::mIsFilled>},
        {"drawLines", offerAndRefresh<&View::mDrawLines>},
        {"drawRects", offerAndRefresh<&View::mDrawRects>},
        {"showIndex", offerAndRefresh<&View::mShowIndex>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

// The getter of the values is a lambda because answerValues also serves the reference values and
// has to be told which numbers to write.
int QZMultiSliderView::getProperty(std::string_view name, PropertyValue target)
{
    using View = QZMultiSliderView;
    static constexpr Property<View> getters[] = {
        {"value", [](View& view, PropertyValue array) { return view.answerValues(array, view.mValues); }},
        {"referenceValues", callMember<&View::getReferenceValues>},
        {"x", answerField<&View::mCurrentIndex>},
        {"y", answerField<&View::mCurrentValue>},
        {"step", [](View& view, PropertyValue step) { return step.answer(view.mStep.size()); }},
        {"selectionSize", answerField<&View::mSelectionSize>},
        {"absoluteX", answerField<&View::mAbsoluteX>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZView::getProperty(name, target);
}

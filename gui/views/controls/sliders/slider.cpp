/*
 * Draws and drives two sliders, one with a single value and one with a low and a high end. Mouse
 * points become values, and both versions of `setValue` clip and snap them, store them and
 * announce only a real change. The rectangles that are drawn are worked out from the stored
 * values, so drawing and mouse handling must use the same margins.
 */
#include "gui/views/controls/sliders/slider.h"

#include <utility>

void QZSlider::draw(GraphicsContext& context, QZRect damage)
{
    drawWithKnob(context, damage, calcThumbRect(), thumbBevel);
}

QZRect QZSlider::calcThumbRect() const
{
    const QZRect field = insetRect(getDrawBounds(), frameBevel);
    const QZSize thumb = isHorizontal() ? QZSize{mThumbSize, field.height} : QZSize{field.width, mThumbSize};
    // The value can be passed for both directions because the thumb fills the field across the
    // slider. The room left there is 0, so the value moves it only along the slider.
    return thumbRectAt(getDrawBounds(), thumb, mValue, mValue);
}

bool QZSlider::setValue(double wanted, bool send)
{
    const double value = mStep.clipAndSnap(wanted, mValue);
    // The new value is stored before it is announced. If it equals the old one, nothing is
    // announced and the answer is false. A NaN ends here too, since `clipAndSnap` then answers the
    // current value.
    return std::exchange(mValue, value) != value && announceChange(send);
}

void QZSlider::setValueFromPoint(QZPoint where)
{
    setValue(isHorizontal() ? valueAcross(getDrawBounds(), mThumbSize, where)
                            : valueUpwards(getDrawBounds(), mThumbSize, where),
             true);
}

int QZSlider::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZSlider> setters[] = {
        {"value", setNumber<&QZSlider::setValueQuietly>},
        {"thumbSize", storeAndRefresh<&QZSlider::mThumbSize>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZSliderBase::setProperty(name, value);
}

int QZSlider::getProperty(std::string_view name, PropertyValue target)
{
    static constexpr Property<QZSlider> getters[] = {
        {"value", answerField<&QZSlider::mValue>},
        {"thumbSize", answerField<&QZSlider::mThumbSize>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZSliderBase::getProperty(name, target);
}

namespace {

// The bar keeps this distance from the ends, and is one pixel longer than its range.
constexpr float barMargin = 2;
constexpr float barlessLength = 2 * barMargin + 1;

constexpr QZColor barEdgeColor{0, 0, 0.5f, 1}, barHiliteColor{0.5f, 0.5f, 1, 1};
constexpr int barGradientSteps = 24;
constexpr float barHilitePlace = 0.33f;

} // namespace

QZRangeSlider::QZRangeSlider(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZSliderBase(parent, object, bounds)
{
    mKnob = std::make_unique<HiliteGradientBackground>(GradientBackground(barEdgeColor, barHiliteColor,
                                                                          GradientDirection::alongShorterSide,
                                                                          barGradientSteps),
                                                       barHilitePlace);
}

void QZRangeSlider::draw(GraphicsContext& context, QZRect damage)
{
    drawWithKnob(context, damage, calcRangeRect(), frameBevel);
}

// A view 105 wide has a range of 100. Ends of 0.25 and 0.75 give a start of 25 and an end of 76,
// so the bar begins at 27 and is 51 wide. The extra pixel keeps a bar visible when both ends are
// equal. An upright bar is measured from the bottom.
QZRect QZRangeSlider::calcRangeRect() const
{
    const QZRect bounds = getDrawBounds(), field = insetRect(bounds, frameBevel);
    const float length = std::max(bounds.width, bounds.height) - barlessLength;
    const auto start = float(length * mLo), end = float(length * mHi + 1);
    if (isHorizontal())
        return {bounds.x + start + barMargin, field.y, end - start, field.height};
    return {field.x, bounds.bottom() - end - barMargin, field.width, end - start};
}

// The inverse of `calcRangeRect`: in a view 105 wide, a point 27 from the left gives 0.25. The
// result is not clipped, so a point outside gives less than 0 or more than 1, which
// `moveRangeFromPoint` relies on.
double QZRangeSlider::valueAt(QZPoint where) const
{
    const QZRect bounds = getDrawBounds();
    if (isHorizontal())
        return double(where.x - bounds.x - barMargin) / (bounds.width - barlessLength);
    return 1 - double(where.y - bounds.y - barMargin) / (bounds.height - barlessLength);
}

bool QZRangeSlider::setValue(double wantedLo, double wantedHi, bool send)
{
    const double lo = mStep.clipAndSnap(wantedLo, mLo), hi = mStep.clipAndSnap(wantedHi, mHi);
    if (lo == mLo && hi == mHi)
        return false;
    // Both ends are stored before the one announcement, so whoever reads them in answer to it
    // finds the new pair.
    mLo = lo;
    mHi = hi;
    return announceChange(send);
}

// The low end lies at the left or the bottom of the two points, and the high end at the other side.
void QZRangeSlider::setValueFromPoint(QZPoint where)
{
    // Coordinates grow downwards, so the low end takes the larger y. Sorting the points lets a
    // drag go either way from the anchor.
    const QZPoint low{std::min(mAnchor.x, where.x), std::max(mAnchor.y, where.y)};
    const QZPoint high{std::max(mAnchor.x, where.x), std::min(mAnchor.y, where.y)};
    setValue(valueAt(low), valueAt(high), true);
}

// Centres the range on the point. At an end of the slider it stops there with its width kept: a
// range from 0.2 to 0.6 moved to 0.1 would begin at -0.1, so it becomes 0 to 0.4.
void QZRangeSlider::moveRangeFromPoint(QZPoint where)
{
    const double range = mHi - mLo, lo = valueAt(where) - range / 2, hi = valueAt(where) + range / 2;
    if (lo < 0)
        setValue(0, range, true);
    else if (hi > 1)
        setValue(1 - range, 1, true);
    else
        setValue(lo, hi, true);
}

// The first key that matches decides: command goes before control, control before shift, and shift
// before option. Without any of them, the drag spans a new range from the anchor.
void QZRangeSlider::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand())
        beginDrag(event.where);
    else if (event.modifiers & controlModifier)
        moveRangeFromPoint(event.where);
    else if (event.modifiers & shiftModifier)
        adjustLoFromPoint(event.where);
    else if (event.modifiers & optionModifier)
        adjustHiFromPoint(event.where);
    else
        setValueFromPoint(event.where);
}

int QZRangeSlider::setProperty(std::string_view name, PropertyValue value)
{
    // `value` is a second name for the low end here, and `getProperty` pairs them in the same way.
    static constexpr Property<QZRangeSlider> setters[] = {
        {"lo", setNumber<&QZRangeSlider::setLo>},
        {"value", setNumber<&QZRangeSlider::setLo>},
        {"hi", setNumber<&QZRangeSlider::setHi>},
        {"range", setNumber<&QZRangeSlider::setRange>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZSliderBase::setProperty(name, value);
}

int QZRangeSlider::getProperty(std::string_view name, PropertyValue target)
{
    // `range` has no field of its own and is worked out from the two ends at each request.
    static constexpr Property<QZRangeSlider> getters[] = {
        {"lo", answerField<&QZRangeSlider::mLo>},
        {"value", answerField<&QZRangeSlider::mLo>},
        {"hi", answerField<&QZRangeSlider::mHi>},
        {"range", [](QZRangeSlider& view, PropertyValue range) { return range.answer(view.mHi - view.mLo); }},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZSliderBase::getProperty(name, target);
}

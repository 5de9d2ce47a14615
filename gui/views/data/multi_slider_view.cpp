// The multi-slider's geometry, drawing and mouse.
#include "gui/views/data/multi_slider_view.h"

#include "foundation/numbers/numeric.h"

#include <utility>

namespace {

// Bounds what a very wide view allocates when it is made.
constexpr int mostInitialValues = 1 << 16;
constexpr float selectionAlpha = 0.4f;

} // namespace

QZMultiSliderView::QZMultiSliderView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZControl(parent, object, bounds)
{
    // No property has been set yet, so the thumb size is still 12 and a view 120 wide starts with
    // 10 values of 0.
    mValues.resize(std::clamp(toInt32(bounds.width / mThumbSize), 0, mostInitialValues));
}

int QZMultiSliderView::numReferenceValues() const
{
    // Surplus reference values are not drawn, so an index below this count is also valid in
    // mValues.
    return mReferenceValues ? std::min(numValues(), int(mReferenceValues->size())) : 0;
}

int QZMultiSliderView::clipIndex(int64_t index) const
{
    // Takes 64 bits because a Place can lie beyond the range of int.
    return int(qz_clip(index, 0, numValues() - 1));
}

double QZMultiSliderView::spacing() const
{
    // Outside the elastic mode the distance is fixed, by default 12 + 1 = 13 pixels, and the row
    // may run out of the view.
    if (!mElasticMode)
        return mThumbSize + mXOffset;
    const int numShown = numValues() - startIndex();
    // The length inside the frame is shared out among the values from the start index on: 100
    // pixels for 40 values give 2.5. When the start index leaves none to show, 0 avoids the
    // division.
    return numShown > 0 ? double(insetRect(getDrawBounds(), frameBevel).*indexAxis().length) / numShown : 0;
}

QZRect QZMultiSliderView::thumbRect(int index, double value) const
{
    const QZRect bounds = getDrawBounds();
    const auto step = float(spacing());
    QZSize size = mIsHorizontal ? QZSize{mThumbSize, mValueThumbSize} : QZSize{mValueThumbSize, mThumbSize};
    // In a horizontal elastic view with thumbs of 12, a step of 20 gives a width of 12, a step of
    // 5 gives 5, and a step of 0.4 gives 1, so that the thumb stays visible.
    if (mElasticMode)
        size.width = step > mThumbSize ? mThumbSize : mIsHorizontal ? std::max(step, 1.f) : step;

    // The value is passed for both directions, but only the one across the index is kept: the next
    // statement replaces the start along the index axis.
    QZRect thumb = thumbRectAt(bounds, size, value, value);
    thumb.*indexAxis().start =
        float(bounds.*indexAxis().start + frameBevel + (index - startIndex()) * spacing());
    if (!mIsFilled)
        return thumb;
    // A horizontal bar keeps the full height of the view from the top of its thumb, so it reaches
    // past the lower edge and relies on the clip in draw. A vertical one runs from the left edge
    // to the far side of its thumb.
    return mIsHorizontal ? QZRect{thumb.x, thumb.y, thumb.width, bounds.height}
                         : QZRect{bounds.x, thumb.y, thumb.right() - bounds.x, thumb.height};
}

QZMultiSliderView::Place QZMultiSliderView::placeAt(QZPoint where) const
{
    const QZPoint local = toLocal(where);
    const double step = mIsHorizontal ? spacing() : mThumbSize + mXOffset;
    // A spacing of 0, which the elastic mode can give, counts as no steps instead of dividing by
    // it.
    const double steps = step > 0 ? ((mIsHorizontal ? local.x : local.y) - frameBevel) / step : 0;
    // The steps are clipped to what an int holds before the conversion, and the start index is
    // added in 64 bits, so the sum cannot overflow.
    return {int64_t{startIndex()} + toInt32(qz_clip(steps, -INT32_MAX, INT32_MAX)),
            (mIsHorizontal ? valueUpwards : valueAcross)(getDrawBounds(), mValueThumbSize, where)};
}

void QZMultiSliderView::draw(GraphicsContext& context, QZRect damage)
{
    // Bars and thumbs can reach outside the view, so the clip comes before all drawing.
    context.clipToRect(getDrawBounds());
    QZView::draw(context, damage);
    drawSunkenFrame(context, getDrawBounds());
    context.style().fillColor = mFillColor;
    context.style().strokeColor = mStrokeColor;
    for (int index = startIndex(); mDrawRects && index < numValues(); ++index) {
        drawThumb(context, thumbRect(index, mValues[index]), damage);
        // The reference thumb is drawn after the value's own and covers it where they overlap.
        if (index < numReferenceValues())
            drawThumb(context, thumbRect(index, (*mReferenceValues)[index]), damage);
    }
    if (mDrawLines)
        drawLine(context);
    if (mShowIndex)
        drawSelection(context);
}

void QZMultiSliderView::drawThumb(GraphicsContext& context, QZRect thumb, QZRect damage)
{
    // The test takes in a margin of one pixel round the thumb, so a thumb that merely borders on
    // the damage is drawn too.
    if (!rectsOverlap(insetRect(thumb, -1), damage))
        return;
    context.fillRect(thumb);
    if (mThumbSize > 1)
        strokeRect(context, thumb, 1, mStrokeColor);
}

// Along the values, and back along the reference values.
void QZMultiSliderView::drawLine(GraphicsContext& context)
{
    // The offset moves each point from the thumb's left edge towards its middle: 6 for a plain
    // thumb of 12, 2.5 for an elastic step of 5, and 1 once the step is no more than 1.
    const auto step = float(spacing());
    const float plainOffset = mThumbSize > 1 ? mThumbSize / 2 : 0;
    const float elasticOffset = step > mThumbSize ? mThumbSize / 2 : step > 1 ? step / 2 : 1;
    const float offset = mElasticMode ? elasticOffset : plainOffset;

    for (int index = startIndex(); index < numValues(); ++index) {
        const QZRect thumb = thumbRect(index, mValues[index]);
        context.lineTo({thumb.x + offset, thumb.y});
    }
    // Going back in reverse order makes the path enclose the band between the two rows, which the
    // even-odd fill then covers even where they cross. Without reference values the loop starts at
    // -1 and does not run.
    for (int index = numReferenceValues() - 1; index >= startIndex(); --index) {
        const QZRect thumb = thumbRect(index, (*mReferenceValues)[index]);
        context.lineTo({thumb.x + offset, thumb.y + offset});
    }
    context.drawPath(mIsFilled ? PathMode::evenOddFill : PathMode::stroke);
}

void QZMultiSliderView::drawSelection(GraphicsContext& context)
{
    // A selection that ends before the first value shown has no band: index 2 and size 3 end at 5,
    // which is below a start index of 6.
    if (int64_t{mCurrentIndex} + mSelectionSize < startIndex())
        return;
    const int first = mCurrentIndex - startIndex();
    const int count = first < 0 ? std::clamp(mSelectionSize, startIndex(), numValues()) : mSelectionSize;

    QZRect band = offsetRect(getDrawBounds(), {frameBevel, frameBevel});
    band.*indexAxis().start += float(std::max(first, 0) * spacing());
    // The gap after the last thumb is left out: three thumbs at 13 pixels give 39 - 1 = 38.
    // Elastic spacing contains no gap to subtract.
    band.*indexAxis().length = float(count * spacing() - (mElasticMode ? 0 : mXOffset));
    context.fillRect(band, {mFillColor.red, mFillColor.green, mFillColor.blue, selectionAlpha});
}

void QZMultiSliderView::setSelectionSize(int64_t size, int from)
{
    mSelectionSize = int(std::clamp<int64_t>(size, -INT32_MAX, numValues() - from));
}

void QZMultiSliderView::selectIndex(int index, bool send)
{
    // Must come before the current index is replaced. With index 2 and size 3, going to 6 lies
    // past the end at 5 and resets the size to 1, while going to 4 keeps 3 if that many values
    // remain.
    setSelectionSize(int64_t{mCurrentIndex} + mSelectionSize < index ? 1 : mSelectionSize, index);
    mCurrentIndex = index;
    mCurrentValue = mValues[index];
    // Among what is drawn, only the selection depends on the current index.
    if (mShowIndex)
        refresh();
    if (send)
        sendMessage("doAction");
}

bool QZMultiSliderView::setValue(Place place, bool send)
{
    if (mValues.empty())
        return false;
    const int index = clipIndex(place.index);
    if (mReadOnly) {
        selectIndex(index, send);
        return false;
    }
    mCurrentIndex = index;
    const double value = mStep.clipAndSnap(place.value, mValues[index]);
    // Stores and compares in one step. An unchanged value causes neither a redraw nor a message,
    // though its index has become current.
    if (std::exchange(mValues[index], value) == value)
        return false;
    mCurrentValue = value;
    refresh();
    if (send)
        sendMessage("doAction");
    return true;
}

// However far outside the values the two lie, each value is visited once.
void QZMultiSliderView::setValuesBetween(Place first, Place last)
{
    if (first.index > last.index)
        std::swap(first, last);
    // Equal indexes make this a division by zero, but then the loop does not run and the slope
    // goes unused. From 0.2 at index 1 to 0.8 at index 4 the slope is 0.2, and the loop sets 0.2,
    // 0.4 and 0.6.
    const double slope = (last.value - first.value) / double(last.index - first.index);
    const int64_t begin = std::max<int64_t>(first.index, 0);
    const int64_t end = std::min<int64_t>(last.index, numValues() - 1);
    // Skips the part left of the first value: from 0 at index -2 to 0.4 at index 2, index 0 starts
    // with 0.2.
    double value = first.value + double(begin - first.index) * slope;
    for (int64_t index = begin; index < end; ++index, value += slope)
        setValue({index, value}, true);
    // The end point is set by itself with its exact value. Its index may still lie outside the
    // values, and setValue clips it.
    setValue(last, true);
}

void QZMultiSliderView::selectRangeAt(QZPoint where)
{
    const Place place = placeAt(where);
    // Kept before setValue below makes another index current.
    const int anchor = mCurrentIndex;
    if (anchor - startIndex() < place.index) {
        setSelectionSize(place.index + startIndex() - anchor, anchor);
    } else {
        setValue(place, true);
        setSelectionSize(mCurrentIndex - place.index, anchor);
    }
    refresh();
}

void QZMultiSliderView::mouseBeginTrack(const MouseEvent& event)
{
    // Makes the first stroke begin and end at the press instead of running from where the previous
    // drag stopped.
    mPrevPoint = event.where;
    mouseTrack(event);
}

void QZMultiSliderView::mouseTrack(const MouseEvent& event)
{
    // The order decides between modifiers held together: Command goes before Shift, and Shift
    // before Control.
    if (event.hasCommand()) {
        beginDrag(event.where);
    } else if (event.modifiers & shiftModifier) {
        if (mShowIndex && !mValues.empty()) {
            selectRangeAt(event.where);
            sendMessage("doAction");
        }
    } else if (event.modifiers & controlModifier) {
        mAbsoluteX = toInt32(mIsHorizontal ? event.where.x : event.where.y);
        sendMessage("doMetaAction");
    } else {
        // Each stroke starts where the last one ended, so a fast drag skips no values between two
        // events.
        setValuesBetween(placeAt(std::exchange(mPrevPoint, event.where)), placeAt(event.where));
    }
}

/*
 * Reads a view's background from a slot and paints it. slotBackgroundVal chooses a reader by the
 * class name of the slot's value, and the reader gives null when a part does not convert. What it
 * builds is painted through DrawBackground::draw, which opens a scope on the context around
 * drawSelf. The gradients choose their axis only then, from the rectangle at hand, so one painter
 * serves any shape.
 */
#include "gui/views/drawing/backgrounds.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/interpreter/argument.h"

namespace {

// The order is the layout of the objects that are read: the values index their slots directly, and
// the last one needed plus 1 is the count asked of asInstance.
enum GradientSlot { startColorSlot, endColorSlot, directionSlot, stepsSlot, fractionSlot };

// By the first letter of a Symbol: horizontal, vertical, narrow or wide.
GradientDirection directionOf(Argument value)
{
    const KroSymbol* name = value.asSymbol();
    // A value that is not a Symbol counts as horizontal, while a Symbol with any other first
    // letter falls to vertical.
    switch (name ? name->name[0] : 'h') {
    case 'h':
        return GradientDirection::horizontal;
    case 'n':
        return GradientDirection::alongShorterSide;
    case 'w':
        return GradientDirection::alongLongerSide;
    default:
        return GradientDirection::vertical;
    }
}

std::unique_ptr<DrawBackground> readSolidColor(Argument value)
{
    QZColor color;
    return slotColorVal(value, &color) ? nullptr : std::make_unique<SolidColorBackground>(color);
}

std::unique_ptr<GradientBackground> readGradient(Argument value)
{
    const KroObject* object = value.asInstance(stepsSlot + 1);
    if (!object)
        return nullptr;
    const kroslot* slots = object->slots();
    QZColor start, end;
    int steps = 0;
    if (slotColorVal(slots[startColorSlot], &start) || slotColorVal(slots[endColorSlot], &end)
        || slotVal(slots[stepsSlot], &steps))
        return nullptr;
    return std::make_unique<GradientBackground>(start, end, directionOf(slots[directionSlot]), steps);
}

std::unique_ptr<DrawBackground> readHiliteGradient(Argument value)
{
    const KroObject* object = value.asInstance(fractionSlot + 1);
    const auto gradient = readGradient(value);
    float fraction = 0;
    if (!object || !gradient || slotVal(object->slots()[fractionSlot], &fraction))
        return nullptr;
    return std::make_unique<HiliteGradientBackground>(*gradient, fraction);
}

} // namespace

void DrawBackground::draw(GraphicsContext& context, QZRect rect) const
{
    const GraphicsContext::Scope scope(context);
    drawSelf(context, rect);
}

Axis GradientBackground::axisFor(QZRect rect) const
{
    using enum GradientDirection;
    // For 100 by 40, alongLongerSide gives the horizontal axis and alongShorterSide the vertical.
    // A square meets neither comparison, so both then run vertically.
    const bool isHorizontal = mDirection == horizontal
                              || (mDirection == alongShorterSide && rect.height > rect.width)
                              || (mDirection == alongLongerSide && rect.width > rect.height);
    return isHorizontal ? horizontalAxis : verticalAxis;
}

void GradientBackground::drawSelf(GraphicsContext& context, QZRect rect) const
{
    paintGradient(context, axisFor(rect), rect, mStartColor, mEndColor, mSteps);
}

void HiliteGradientBackground::drawSelf(GraphicsContext& context, QZRect rect) const
{
    const Axis axis = axisFor(rect);
    const float rest = 1 - mFrac;
    QZRect there = rect, back = rect;
    // The axis names the members to change, so the same lines split a width or a height. With
    // fraction 0.25, a length of 100 and 40 steps, the first part gets 25 and 10 steps, the way
    // back 75 and 30.
    there.*axis.length *= mFrac;
    back.*axis.start += there.*axis.length;
    back.*axis.length *= rest;
    paintGradient(context, axis, there, mStartColor, mEndColor, toInt32(float(mSteps) * mFrac));
    paintGradient(context, axis, back, mEndColor, mStartColor, toInt32(float(mSteps) * rest));
}

int slotBackgroundVal(kroslot slot, std::unique_ptr<DrawBackground>* painter)
{
    const std::string_view className = nameOf(classOfSlot(slot));
    std::unique_ptr<DrawBackground> read;
    if (className == "Color")
        read = readSolidColor(slot);
    else if (className == "Gradient")
        read = readGradient(slot);
    else if (className == "HiliteGradient")
        read = readHiliteGradient(slot);
    else
        return primOk;

    // On failure the caller's painter is left untouched. It is also kept for a value of any other
    // class, but that counts as success.
    if (!read)
        return primWrongType;
    *painter = std::move(read);
    return primOk;
}

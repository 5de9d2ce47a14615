/*
 * Draws a string in a view, either bare or inside a frame that the subclass chooses. For framed
 * text, draw paints the background and the frame, and the rect that drawFrame answers is where the
 * string goes. The bare label disables itself in its constructor, and the framed kinds enable
 * themselves again.
 */
#include "gui/views/controls/static_text.h"

#include "gui/views/controls/property_values.h"
#include "gui/views/drawing/text.h"

namespace {

constexpr float innerMargin = 2;
constexpr QZColor numberBoxColor{1, 1, 1, 1};

} // namespace

QZStaticText::QZStaticText(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZView(parent, object, bounds)
{
    mEnabled = mCanFocus = false;
}

void QZStaticText::draw(GraphicsContext& context, QZRect damage)
{
    QZView::draw(context, damage);
    drawString(context, getDrawBounds());
}

void QZStaticText::drawString(GraphicsContext& context, QZRect rect)
{
    stringDrawInRectAlign(context, mString, rect, mFont, mStringColor, {.horizontal = mAlignment});
}

int QZStaticText::setString(PropertyValue value)
{
    // Emptied first, so the old text does not outlive a value that is refused.
    mString.clear();
    refresh();
    return value.into(mString);
}

int QZStaticText::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZStaticText> setters[] = {
        {"string", callMember<&QZStaticText::setString>},
        {"font", readAndRefresh<&QZStaticText::mFont>},
        {"stringColor", readAndRefresh<&QZStaticText::mStringColor>},
        {"align", alignAndRefresh<&QZStaticText::mAlignment>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

int QZStaticText::getProperty(std::string_view name, PropertyValue target)
{
    return name == "stringColor" ? target.answer(mStringColor) : QZView::getProperty(name, target);
}

QZFramedText::QZFramedText(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZStaticText(parent, object, bounds)
{
    mEnabled = true;
}

// The background is painted a second time, over the image.
void QZFramedText::draw(GraphicsContext& context, QZRect damage)
{
    // Skips QZStaticText::draw, which would put the text down before the frame and across the full
    // bounds.
    QZView::draw(context, damage);
    if (mBackground)
        mBackground->draw(context, getDrawBounds());
    // drawFrame runs first, as its answer is an argument here, so the text lies over the frame.
    drawString(context, drawFrame(context, getDrawBounds()));
}

QZNumberBoxOld::QZNumberBoxOld(QZContainerView* parent, KroObject* object, QZRect bounds)
    : DropTarget(parent, object, bounds)
{
    // The base constructor turned this off.
    mCanFocus = true;
    mBackground = std::make_unique<SolidColorBackground>(numberBoxColor);
}

void QZNumberBoxOld::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand())
        beginDrag(event.where);
}

QZRect QZNumberBoxOld::drawFrame(GraphicsContext& context, QZRect bounds)
{
    drawSunkenFrame(context, bounds);
    // Narrows the text from both sides only: bounds 50 wide leave 46, starting 2 further right.
    return {bounds.x + innerMargin, bounds.y, bounds.width - 2 * innerMargin, bounds.height};
}

QZRect QZDragSource::drawFrame(GraphicsContext& context, QZRect bounds)
{
    drawRaisedFrame(context, bounds);
    return bounds;
}

QZRect QZDragSink::drawFrame(GraphicsContext& context, QZRect bounds)
{
    drawSunkenFrame(context, bounds);
    return bounds;
}

QZRect QZDragBoth::drawFrame(GraphicsContext& context, QZRect bounds)
{
    // Named by class, since a plain drawFrame would dispatch back to this override without end.
    const QZRect inner = insetRect(QZDragSink::drawFrame(context, bounds), innerMargin);
    drawRaisedFrame(context, inner);
    return inner;
}

/*
 * Draws the current item beside a triangle and lets the host's menu choose another. `mMenu` is
 * empty until items are first set, and until then `setValue` changes nothing and a press opens no
 * menu. A choice from the menu goes through `setValue`, which wraps it into the items and sends
 * `doAction`.
 */
#include "gui/views/controls/choices/pop_up_menu.h"

#include "gui/views/controls/property_values.h"
#include "gui/views/drawing/text.h"
#include "gui/views/host/graph_view.h"

#include <cmath>

namespace {

constexpr size_t longestItem = 255;
constexpr float triangleCenter = 7, triangleRadius = 3;
constexpr float textIndent = 10, textMargin = 2;

} // namespace

void QZPopUpMenu::draw(GraphicsContext& context, QZRect damage)
{
    QZView::draw(context, damage);
    drawRaisedFrame(context, getDrawBounds());
    drawTriangle(context);
    // The cast turns a negative index into a huge one, so one comparison rules out both ends, and
    // the box then shows no text.
    if (mMenu && size_t(mValue) < mMenu->size()) {
        const QZRect room = insetRect(getDrawBounds(), textMargin);
        stringDrawCenteredInRect(context, (*mMenu)[mValue],
                                 {room.x + textIndent, room.y, room.width - textIndent, room.height}, mFont,
                                 mStringColor);
    }
}

void QZPopUpMenu::drawTriangle(GraphicsContext& context)
{
    const QZRect bounds = getDrawBounds();
    // The centre is cut to whole coordinates: a box at 0 of height 21 has its middle at 10.5, and
    // the triangle is drawn around 10.
    const float x = std::trunc(bounds.x + triangleCenter), y = std::trunc(bounds.y + bounds.height / 2);
    context.moveTo({x - triangleRadius, y - triangleRadius});
    context.lineTo({x + triangleRadius, y - triangleRadius});
    context.lineTo({x, y + triangleRadius});
    context.style().fillColor = mStringColor;
    context.drawPath(PathMode::fill);
}

bool QZPopUpMenu::setValue(int index, bool send)
{
    if (!mMenu)
        return false;
    const bool differs = index != mValue;
    // At least 1, so that an empty menu does not divide by zero and gives index 0. With four
    // items, -1 leaves -1, plus 4 is 3, and 4 gives 0.
    const auto count = std::max<int64_t>(std::ssize(*mMenu), 1);
    if (choose(int((index % count + count) % count), mMenu->size()) && send)
        sendMessage("doAction");
    return differs;
}

void QZPopUpMenu::mouseBeginTrack(const MouseEvent& event)
{
    if (event.hasCommand())
        return beginDrag(event.where);
    if (!mMenu || !host())
        return;
    // The language runs while the menu is open, and may set other items.
    const std::vector<std::string> items = *mMenu;
    // The answer is wrapped into the items present by now: if only two are left, a choice of 3
    // becomes 1. No answer leaves the value alone.
    if (const auto chosen = host()->popUpMenu(items, mValue, getDrawBounds().origin()))
        setValue(*chosen, true);
}

int QZPopUpMenu::setItems(PropertyValue value)
{
    // Checked before `emplace`, which would throw away the old items even for a value that is no
    // Array.
    if (!value.asArray())
        return primWrongType;
    refresh();
    return readTexts(value, longestItem, mMenu.emplace());
}

int QZPopUpMenu::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZPopUpMenu> setters[] = {
        {"items", callMember<&QZPopUpMenu::setItems>},
        {"stringColor", readAndRefresh<&QZPopUpMenu::mStringColor>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZChoice::setProperty(name, value);
}

int QZPopUpMenu::getProperty(std::string_view name, PropertyValue target)
{
    return name == "stringColor" ? target.answer(mStringColor) : QZChoice::getProperty(name, target);
}

/*
 * Holds the current index and the font for controls that offer choices, and leaves it to each
 * control's `setValue` to fit an index before `choose` stores it.
 */
#include "gui/views/controls/choices/choice.h"

#include "gui/views/controls/property_values.h"

bool QZChoice::choose(int index, size_t numChoices)
{
    if (index == mValue && numChoices > 1)
        return false;
    mValue = index;
    refresh();
    return true;
}

int QZChoice::setProperty(std::string_view name, PropertyValue value)
{
    // Setting the value passes false for `send`, so it asks for no action.
    if (name == "value")
        return value.asInt() ? value.answer(setValue(*value.asInt(), false)) : primWrongType;
    return name == "font" ? readValue(value, mFont) : QZView::setProperty(name, value);
}

int QZChoice::getProperty(std::string_view name, PropertyValue target)
{
    return name == "value" ? target.answer(mValue) : QZView::getProperty(name, target);
}

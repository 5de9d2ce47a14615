// The language sets and reads a view's state by name. Each class has a table of setters and one of
// getters, and passes the names that it lacks to its base class:
//
//     int Knob::setProperty(std::string_view name, PropertyValue value)
//     {
//         static constexpr Property<Knob> setters[] = {
//             {"step", storeField<&Knob::mStep>},
//             {"knobColor", storeAndRefresh<&Knob::mKnobColor>},
//             {"value", callMember<&Knob::setValueProperty>},
//         };
//         const auto set = findProperty(setters, name);
//         return set ? set(*this, value) : QZView::setProperty(name, value);
//     }
#pragma once

#include "gui/views/slot_conversions.h"
#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/to_slot.h"

// The result code for a name that no class of a view knows.
inline constexpr int primPropertyNotFound = 6000;

// What the language passed: a setter's value, or the object that a getter may fill. It is also the
// primitive's answer, unless `answer` gives another.
class PropertyValue : public Argument {
public:
    PropertyValue(VMGlobals* g, kroslot& slot) : Argument(slot), mGlobals(g), mAnswer(&slot) {}

    VMGlobals* globals() const { return mGlobals; }

    // Reads the kind that the variable's type names, and answers a result code.
    template <class Variable>
    int into(Variable& variable) const
    {
        return readSlot(*this, variable);
    }

    // A rectangle, a point or a colour fills the object that was passed. Anything else that `toSlot`
    // takes replaces it.
    template <class Value>
    int answer(const Value& value) const
    {
        *mAnswer = toSlot(mGlobals, value);
        return primOk;
    }
    int answer(QZRect rect) const { return setSlotRect(slot(), rect); }
    int answer(QZPoint point) const { return setSlotPoint(slot(), point); }
    int answer(QZColor color) const { return setSlotColor(slot(), color); }

private:
    VMGlobals* mGlobals;
    kroslot* mAnswer;
};

template <class View>
struct Property {
    using Access = int (*)(View&, PropertyValue);

    std::string_view name;
    Access access;
};

// Null when the table lacks the name.
template <class View, size_t size>
typename Property<View>::Access findProperty(const Property<View> (&table)[size], std::string_view name)
{
    for (const Property<View>& property : table) {
        if (property.name == name)
            return property.access;
    }
    return nullptr;
}

// The common kinds of entry.

template <auto field, class View>
int storeField(View& view, PropertyValue value)
{
    return value.into(view.*field);
}

template <auto field, class View>
int storeAndRefresh(View& view, PropertyValue value)
{
    if (int failure = value.into(view.*field))
        return failure;
    view.refresh();
    return primOk;
}

template <auto field, class View>
int answerField(View& view, PropertyValue target)
{
    return target.answer(view.*field);
}

// For a member function that takes the PropertyValue and answers a result code.
template <auto function, class View>
int callMember(View& view, PropertyValue value)
{
    return (view.*function)(value);
}

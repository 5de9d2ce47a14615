// Property values that the drawn views share: Arrays, texts of limited length, fonts and alignments.
// The functions answer a primitive's result code.
#pragma once

#include "gui/views/tree/properties.h"

#include <span>

// Empty when the value is no Array.
std::optional<std::span<kroslot>> elementsOf(Argument value);

// Unlike `PropertyValue::into`, it takes only a Boolean for a flag, and never writes half a colour.
template <class Variable>
int readValue(Argument value, Variable& variable)
{
    return value.read(variable) ? primOk : primWrongType;
}
int readValue(Argument value, QZColor& color);
int readValue(Argument value, FontDescription& font);

// Reads the first elements of an Array, which must have that many.
template <class... Variables>
int readElements(Argument array, Variables&... variables)
{
    const auto elements = elementsOf(array);
    if (!elements || elements->size() < sizeof...(variables))
        return primWrongType;
    auto element = elements->begin();
    return (... && !readValue(*element++, variables)) ? primOk : primWrongType;
}

// An element that is no number becomes 0.
int allocSlotDoubleArrayVal(Argument array, std::vector<double>* numbers);
// The numbers of the DoubleArray at an index of an Array, taken as they are.
int allocSlot2DDoubleArrayKroSlot(Argument array, int index, std::vector<double>* numbers);
bool isArrayOfNumbers(Argument array);

// A String or a Symbol, cut to whole UTF-8 characters.
int readText(Argument value, size_t mostBytes, std::string& text);
// Replaces the texts by those of an Array, up to the first element that is none.
int readTexts(Argument array, size_t mostBytes, std::vector<std::string>& texts);

// A number, or a Symbol that begins with "l", "c" or "r".
int readAlignment(Argument value, int& alignment);

// For the getters that fill an Array which the language has passed in.
int checkWritable(Argument array);

// These fill as many elements as both sides have.
int fillColors(Argument array, std::span<const QZColor> colors);

template <class Numbers>
int fillNumbers(PropertyValue array, const Numbers& numbers)
{
    if (int failure = checkWritable(array))
        return failure;
    const std::span<kroslot> elements = *elementsOf(array);
    for (size_t i = 0; i < std::min(elements.size(), std::size(numbers)); ++i)
        elements[i] = toSlot(array.globals(), numbers[i]);
    return primOk;
}

// More kinds of entry for a table of properties.

template <auto field, class View>
int readField(View& view, PropertyValue value)
{
    return readValue(value, view.*field);
}

template <auto field, class View>
int readAndRefresh(View& view, PropertyValue value)
{
    if (int failure = readValue(value, view.*field))
        return failure;
    view.refresh();
    return primOk;
}

// A value of the wrong kind is ignored.
template <auto field, class View>
int offerAndRefresh(View& view, PropertyValue value)
{
    readValue(value, view.*field);
    view.refresh();
    return primOk;
}

template <auto field, class View>
int alignAndRefresh(View& view, PropertyValue value)
{
    if (int failure = readAlignment(value, view.*field))
        return failure;
    view.refresh();
    return primOk;
}

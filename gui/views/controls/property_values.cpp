/*
 * Turns language values into C++ ones and fills the language's Arrays from C++ ones. Most Array
 * functions get their slots from `elementsOf`, and the text readers cut through `cutAtCharacter`.
 * Failures come back as result codes, and what the target holds after one differs from function to
 * function.
 */
#include "gui/views/controls/property_values.h"

#include <algorithm>

namespace {

constexpr size_t longestFontName = 79;

// Steps back while the first byte left out continues a character. With a limit of 4, "abc€" has
// its three-byte sign at 3, so the cut moves from 4 to 3 and leaves "abc". Three steps are enough
// for UTF-8, and they bound the loop for malformed text. A shorter text is kept whole.
std::string_view cutAtCharacter(std::string_view text, size_t mostBytes)
{
    constexpr size_t mostContinuationBytes = 3;
    const auto continuesCharacter = [text](size_t at) {
        return at < text.size() && (text[at] & 0xC0) == 0x80;
    };
    size_t end = mostBytes;
    while (mostBytes - end < mostContinuationBytes && continuesCharacter(end))
        --end;
    return text.substr(0, end);
}

} // namespace

// The span views the Array's own slots and not a copy, so `fillColors` can write through it.
std::optional<std::span<kroslot>> elementsOf(Argument value)
{
    KroObject* array = value.asArray();
    return array ? std::optional(std::span(array->slots(), size_t(array->size))) : std::nullopt;
}

int readValue(Argument value, QZColor& color)
{
    QZColor read;
    if (int failure = slotColorVal(value, &read))
        return failure;
    color = read;
    return primOk;
}

int readValue(Argument value, FontDescription& font)
{
    FontDescription read;
    if (int failure = slotGetFontDescription(value, &read))
        return failure;
    font = {std::string(cutAtCharacter(read.name, longestFontName)), read.size};
    return primOk;
}

int allocSlotDoubleArrayVal(Argument array, std::vector<double>* numbers)
{
    const auto elements = elementsOf(array);
    if (!elements)
        return primWrongType;
    numbers->clear();
    for (const Argument element : *elements)
        numbers->push_back(element.asDouble().value_or(0));
    return primOk;
}

int allocSlot2DDoubleArrayKroSlot(Argument array, int index, std::vector<double>* numbers)
{
    // Cleared before the checks, so a failure leaves no numbers, whereas `allocSlotDoubleArrayVal`
    // keeps the old ones when given no Array.
    numbers->clear();
    const auto elements = elementsOf(array);
    if (!elements || index < 0 || size_t(index) >= elements->size())
        return primWrongType;
    const KroObject* row = Argument((*elements)[size_t(index)]).withFormat(obj_double);
    if (!row)
        return primWrongType;
    const auto rowNumbers = row->elements<double>();
    numbers->assign(rowNumbers.begin(), rowNumbers.end());
    return primOk;
}

bool isArrayOfNumbers(Argument array)
{
    const auto elements = elementsOf(array);
    // An empty Array counts as one of numbers.
    return elements
           && std::ranges::all_of(*elements, [](Argument each) { return each.asDouble().has_value(); });
}

int readText(Argument value, size_t mostBytes, std::string& text)
{
    const auto whole = value.asText();
    if (!whole)
        return primWrongType;
    text = cutAtCharacter(*whole, mostBytes);
    return primOk;
}

int readTexts(Argument array, size_t mostBytes, std::vector<std::string>& texts)
{
    const auto elements = elementsOf(array);
    if (!elements)
        return primWrongType;
    texts.clear();
    for (const Argument element : *elements) {
        std::string text;
        if (int failure = readText(element, mostBytes, text))
            return failure;
        texts.push_back(std::move(text));
    }
    return primOk;
}

int readAlignment(Argument value, int& alignment)
{
    constexpr std::string_view initials = "lcr";
    const KroSymbol* name = value.asSymbol();
    if (!name)
        return readValue(value, alignment);
    // The position in "lcr" less 1 is the alignment: `left` gives -1, `center` 0 and `right` 1. An
    // empty Symbol finds nothing and fails. A number was taken above as it is, without a check of
    // its range.
    const size_t position = initials.find_first_of(name->text().substr(0, 1));
    if (position == initials.npos)
        return primFailed;
    alignment = int(position) - 1;
    return primOk;
}

int checkWritable(Argument array)
{
    if (!array.asArray())
        return primWrongType;
    return array.asArray()->isImmutable() ? primImmutable : primOk;
}

int fillColors(Argument array, std::span<const QZColor> colors)
{
    if (int failure = checkWritable(array))
        return failure;
    // `checkWritable` has just shown that this is an Array, so the optional holds a span. If a
    // colour fails below, the elements before it stay filled.
    const std::span<kroslot> elements = *elementsOf(array);
    for (size_t i = 0; i < std::min(elements.size(), colors.size()); ++i) {
        if (int failure = setSlotColor(elements[i], colors[i]))
            return failure;
    }
    return primOk;
}

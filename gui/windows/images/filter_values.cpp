/*
 * Converts between the language's slots and the typed values of filters and kernels, in both
 * directions. On the way in, nsciObjectFromSlot chooses a conversion by the slot's class and, for
 * a filter, by what the input wants. On the way out, rangeOf turns an input's limits into slots
 * through slotOfLimit, which goes by the input's type. Two small functions translate between
 * attribute names and input keys. Nothing is kept from one call to the next.
 */
#include "gui/windows/images/filter_values.h"

#include "gui/views/images/image_object.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/interpreter/to_slot.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "lang/runtime/vm_globals.h"

#include <cmath>

namespace {

constexpr std::string_view keyPrefix = "input";

// `missing` stands for a slot beyond the last, `noNumber` for one that holds something else.
float numberAt(const KroObject& object, int index, float missing, float noNumber)
{
    return index < object.size ? Argument(object.slots()[index]).asFloat().value_or(noNumber) : missing;
}

QZColor colorOf(const KroObject& color)
{
    // A colour of three numbers is opaque: a missing alpha is 1, and so is one that is no number.
    // The other components fall back to 0.
    return {numberAt(color, 0, 0, 0), numberAt(color, 1, 0, 0), numberAt(color, 2, 0, 0),
            numberAt(color, 3, 1, 1)};
}

// The elements are a shift, a scale and an angle. A point is turned first, and shifted last.
AffineMatrix transformOf(const KroObject& array)
{
    // A missing scale is 1, so an empty array gives the identity, but a scale that is no number is
    // 0 and flattens that axis.
    const double scaleX = numberAt(array, 2, 1, 0), scaleY = numberAt(array, 3, 1, 0),
                 angle = numberAt(array, 4, 0, 0);
    // The scale applies to the axes after the turn, so scaleX goes with a and c, and scaleY with b
    // and d. Scales of 2 and 3 with a quarter turn give b = 3 and c = -2, with a and d about 0:
    // the point (1, 0) turns to (0, 1) and is stretched to (0, 3).
    return {.a = scaleX * std::cos(angle),
            .b = scaleY * std::sin(angle),
            .c = -scaleX * std::sin(angle),
            .d = scaleY * std::cos(angle),
            .tx = numberAt(array, 0, 0, 0),
            .ty = numberAt(array, 1, 0, 0)};
}

std::optional<FilterValue> ciVectorFromSlot(const KroObject& array)
{
    // Starts as zeros, so [5, 6] becomes (5, 6, 0, 0). Elements after the fourth are ignored, but
    // one bad element among the first four rejects the whole array.
    Vector4 vector{};
    for (int i = 0; i < std::min<int>(array.size, vector.size()); ++i) {
        if (slotVal(array.slots()[i], &vector[i]))
            return std::nullopt;
    }
    return vector;
}

kroslot arrayOfFirst(VMGlobals* g, const Vector4& vector, int count)
{
    // Always built with four elements and then cut by its size, so `count` must not exceed 4.
    KroObject* array = newArrayOf(g, vector[0], vector[1], vector[2], vector[3]);
    array->size = count;
    return kroslot::object(array);
}

// None for the types that have no range.
std::optional<kroslot> slotOfLimit(VMGlobals* g, AttributeType type, const FilterValue& value)
{
    // std::get throws when the value is held in another form than the one named, so each case has
    // to agree with how the filter descriptions store that type.
    switch (type) {
    case AttributeType::boolean:
        return kroslot::boolean(std::get<float>(value) > 0);
    case AttributeType::angle:
    case AttributeType::distance:
    case AttributeType::scalar:
    case AttributeType::time:
        return toSlot(g, std::get<float>(value));
    case AttributeType::position:
    case AttributeType::offset:
        return arrayOfFirst(g, std::get<Vector4>(value), 2);
    case AttributeType::position3:
        return arrayOfFirst(g, std::get<Vector4>(value), 3);
    case AttributeType::rectangle:
        return arrayOfFirst(g, std::get<Vector4>(value), 4);
    case AttributeType::opaqueColor:
        return toSlot(g, newKroColor(g, std::get<QZColor>(value)));
    default:
        return std::nullopt;
    }
}

} // namespace

std::string inputKeyOf(std::string_view attributeName)
{
    std::string key = std::string(keyPrefix).append(attributeName);
    // For an empty name this is the string's terminating null, which fails the test and is left
    // alone. Otherwise 'r' becomes 'R', and a first character that is no small letter stays.
    if (char& first = key[keyPrefix.size()]; first >= 'a' && first <= 'z')
        first += 'A' - 'a';
    return key;
}

std::string attributeNameOf(std::string_view inputKey)
{
    std::string name(inputKey.substr(keyPrefix.size()));
    // Shifts the letter without a test, so the key must have a capital right after the prefix:
    // "inputRadius" gives "Radius" and then "radius".
    name.front() += 'a' - 'A';
    return name;
}

std::optional<FilterValue> nsciObjectFromSlot(Argument value, const FilterInput* input)
{
    const auto wants = [&](AttributeClass wanted) { return input && input->attributeClass == wanted; };
    // A kernel does not say what it wants, so there the value itself decides whether it is an
    // image. A filter's image input takes nothing else.
    if (wants(AttributeClass::image) || (!input && asImageObject(value))) {
        const std::shared_ptr<QZImage> image = nativeImageOf(value);
        return image ? std::optional<FilterValue>(image->ciimage()) : std::nullopt;
    }
    if (value.asKindOf(s_color->classobj) && value.asInstance(0))
        return colorOf(*value.asObject());
    if (const KroObject* array = value.asArray()) {
        // The same array is a matrix for a transform and a vector for a vector input or a kernel.
        // For any other input it falls through to the message below.
        if (wants(AttributeClass::transform))
            return transformOf(*array);
        if (!input || wants(AttributeClass::vector))
            return ciVectorFromSlot(*array);
    }
    // Tried before numbers; true becomes 1 and false 0.
    if (const std::optional<bool> flag = value.asBool())
        return float(*flag);
    // An input that is a flag gets only 0 or 1: 0.5 becomes 1, and -2 becomes 0.
    if (const std::optional<float> number = value.asFloat())
        return input && input->type == AttributeType::boolean ? float(*number > 0) : *number;
    if (value.asObject())
        post("Non supported type of class: %s", std::string(nameOf(classOfSlot(value))).c_str());
    return std::nullopt;
}

std::optional<std::array<kroslot, 3>> rangeOf(VMGlobals* g, const FilterInput& input)
{
    // The slider's limits win over the absolute ones, each end on its own, so a range may mix the
    // two.
    const std::array limits{input.sliderMinimum ? input.sliderMinimum : input.minimum,
                            input.sliderMaximum ? input.sliderMaximum : input.maximum, input.defaultValue};
    std::array range{o_nil, o_nil, o_nil};
    bool hasAny = false;
    for (size_t i = 0; i < limits.size(); ++i) {
        if (const auto slot = limits[i] ? slotOfLimit(g, input.type, *limits[i]) : std::nullopt) {
            range[i] = *slot;
            hasAny = true;
        }
    }
    if (!hasAny)
        return std::nullopt;
    // A flag's range is always the two values, whatever numbers the description gives.
    if (input.type == AttributeType::boolean) {
        // Replaces what the loop found: a default of 1 gives [false, true, true], and a missing
        // default counts as false.
        const bool flag = input.defaultValue && std::get<float>(*input.defaultValue) > 0;
        range = {o_false, o_true, kroslot::boolean(flag)};
    }
    return range;
}

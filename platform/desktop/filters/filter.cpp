/*
 * Looks filters up by name in one catalogue and runs them on the values that were set. A Filter
 * points at its catalogue entry and keeps one value per input, in the order of the entry's inputs.
 * set() checks the class of a value and clips numbers before storing it, so that the entry's
 * function can read values by key and type. outputImage() puts in the image, gives up while a
 * value is absent, and otherwise calls that function.
 */
#include "platform/desktop/filters/filter.h"

#include "platform/desktop/filters/catalogue.h"

#include <algorithm>
#include <cmath>

namespace {

const std::vector<FilterDescription>& catalogue()
{
    // Never destroyed: a clock's thread may be filtering while the program exits.
    static const auto* all = [] {
        auto* filters = new std::vector<FilterDescription>;
        for (const auto group : {blurFilters, colorFilters, geometryFilters, generators, compositingFilters})
            std::ranges::move(group(), std::back_inserter(*filters));
        // Filters keep pointers into this vector, so it must not change once it is built.
        return filters;
    }();
    return *all;
}

bool isOfClass(const FilterValue& value, AttributeClass attributeClass)
{
    switch (attributeClass) {
    case AttributeClass::number:
        return std::holds_alternative<float>(value);
    case AttributeClass::vector:
        return std::holds_alternative<Vector4>(value);
    case AttributeClass::color:
    case AttributeClass::platformColor:
        return std::holds_alternative<QZColor>(value);
    case AttributeClass::image:
        return std::holds_alternative<CIImage>(value);
    case AttributeClass::transform:
        return std::holds_alternative<AffineMatrix>(value);
    }
    return false;
}

// A NaN becomes the minimum.
float clippedFor(const FilterInput& input, float number)
{
    if (input.minimum)
        number = std::fmax(number, std::get<float>(*input.minimum));
    // fmax() and fmin() pass over a NaN in favour of the other operand, so with a maximum alone it
    // becomes the maximum; with neither bound it stays.
    return input.maximum ? std::fmin(number, std::get<float>(*input.maximum)) : number;
}

} // namespace

const char* nameOf(AttributeClass attributeClass)
{
    constexpr const char* names[] = {"NSNumber", "CIVector", "CIColor",
                                     "NSColor",  "CIImage",  "NSAffineTransform"};
    // Indexed by the enumerator, so the names must stay in the order of AttributeClass.
    return names[int(attributeClass)];
}

std::vector<const char*> filterNamesInCategory(std::string_view category)
{
    std::vector<const char*> names;
    for (const FilterDescription& filter : catalogue()) {
        if (category == "all" || std::ranges::count(filter.categories, category))
            names.push_back(filter.name);
    }
    return names;
}

std::optional<Filter> Filter::named(std::string_view name)
{
    const auto found = std::ranges::find(catalogue(), name, &FilterDescription::name);
    return found == catalogue().end() ? std::nullopt : std::optional(Filter(*found));
}

Filter::Filter(const FilterDescription& description) : mDescription(&description)
{
    // An input without a default gets an empty optional, which holds its place so that indexOf()
    // fits both vectors.
    for (const FilterInput& input : description.inputs)
        mValues.push_back(input.defaultValue);
}

const FilterInput* Filter::input(std::string_view key) const
{
    const auto found = std::ranges::find(mDescription->inputs, key, &FilterInput::key);
    return found == mDescription->inputs.end() ? nullptr : &*found;
}

bool Filter::set(std::string_view key, FilterValue value)
{
    const FilterInput* target = input(key);
    if (!target || !isOfClass(value, target->attributeClass))
        return false;
    if (float* number = std::get_if<float>(&value))
        *number = clippedFor(*target, *number);
    mValues[indexOf(*target)] = std::move(value);
    return true;
}

std::optional<CIImage> Filter::outputImage(const CIImage& input, int longestRecipe)
{
    set(inputImageKey, input);
    // A filter without an image input made set() answer false, which does not matter here. This
    // check must come before apply(), since get() dereferences the optionals as they are.
    if (!std::ranges::all_of(mValues, [](const auto& value) { return value.has_value(); }))
        return std::nullopt;
    return mDescription->apply(*this).compacted(longestRecipe);
}

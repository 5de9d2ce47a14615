// Filters by name. Each describes its inputs, so that the language can list them and convert values for them.
// A filter is made, given its inputs and asked for its output, on any thread.
#pragma once

#include "platform/desktop/filters/ci_image.h"
#include "platform/desktop/graphics/graphics_context.h"

#include <array>
#include <string_view>
#include <variant>

using Vector4 = std::array<float, 4>;

// A flag is the number 0 or 1.
using FilterValue = std::variant<float, Vector4, QZColor, AffineMatrix, CIImage>;

// What kind of value an input takes. The two kinds of colour differ only in name.
enum class AttributeClass { number, vector, color, platformColor, image, transform };
const char* nameOf(AttributeClass attributeClass);

// What the value means.
// clang-format off
enum class AttributeType {
    other, boolean, angle, distance, scalar, time, position, offset, position3, rectangle, opaqueColor, gradient,
};
// clang-format on

inline constexpr std::string_view inputImageKey = "inputImage";

struct FilterInput {
    std::string_view key;
    AttributeClass attributeClass;
    AttributeType type = AttributeType::other;
    std::optional<FilterValue> defaultValue = {};
    std::optional<FilterValue> minimum = {}, maximum = {};             // a number is clipped to these
    std::optional<FilterValue> sliderMinimum = {}, sliderMaximum = {}; // the useful range, if it is narrower
};

class Filter;

struct FilterDescription {
    const char* name;
    std::vector<std::string_view> categories;
    std::vector<FilterInput> inputs;
    CIImage (*apply)(const Filter&); // only called when every input has a value
};

// Every filter is also in the category "all".
std::vector<const char*> filterNamesInCategory(std::string_view category);

class Filter {
public:
    // With its inputs at their defaults.
    static std::optional<Filter> named(std::string_view name);

    const FilterDescription& description() const { return *mDescription; }
    const FilterInput* input(std::string_view key) const;

    // False if there is no such input, or it takes another kind of value.
    bool set(std::string_view key, FilterValue value);

    template <class Value>
    const Value& get(std::string_view key) const
    {
        return std::get<Value>(*mValues[indexOf(*input(key))]);
    }
    float number(std::string_view key) const { return get<float>(key); }
    Rgba color(std::string_view key) const { return Rgba::premultiplying(get<QZColor>(key)); }
    Place place(std::string_view key) const { return {get<Vector4>(key)[0], get<Vector4>(key)[1]}; }
    const CIImage& image(std::string_view key = inputImageKey) const { return get<CIImage>(key); }

    // None while an input lacks a value. A filter without an image input ignores `input`.
    std::optional<CIImage> outputImage(const CIImage& input, int longestRecipe = CIImage::kStepsWorthKeeping);

private:
    explicit Filter(const FilterDescription& description);
    size_t indexOf(const FilterInput& input) const { return &input - mDescription->inputs.data(); }

    const FilterDescription* mDescription;
    std::vector<std::optional<FilterValue>> mValues;
};

// The groups of named filters, and shorthands for the rows of their tables.
#pragma once

#include "platform/desktop/filters/filter.h"
#include "platform/desktop/filters/operations.h"

#include <numbers>

// Each answers the rows of one table: a filter's name, its categories, its inputs and the function
// that makes its image.
std::vector<FilterDescription> blurFilters();
std::vector<FilterDescription> colorFilters();
std::vector<FilterDescription> geometryFilters();
std::vector<FilterDescription> generators();
std::vector<FilterDescription> compositingFilters();

// The defaults suit a filter's main picture. A second picture brings its own key, and a gradient
// its type as well.
inline FilterInput imageInput(std::string_view key = inputImageKey, AttributeType type = AttributeType::other)
{
    return {key, AttributeClass::image, type};
}

inline FilterInput numberInput(std::string_view key, AttributeType type, float defaultValue, float minimum,
                               float maximum)
{
    // The limits follow the default, minimum first. The two places after them, for the useful
    // range, stay unset.
    return {key, AttributeClass::number, type, defaultValue, minimum, maximum};
}

inline FilterInput scalarInput(std::string_view key, float defaultValue, float minimum, float maximum)
{
    return numberInput(key, AttributeType::scalar, defaultValue, minimum, maximum);
}

// These two take values beyond their useful range too.
inline FilterInput distanceInput(std::string_view key, float defaultValue, float minimum, float usefulMaximum)
{
    // The empty places are the maximum and the useful minimum, so only the minimum is a firm limit
    // here.
    return {key, AttributeClass::number, AttributeType::distance, defaultValue, minimum, {},
            {},  usefulMaximum};
}

inline FilterInput angleInput(std::string_view key, float defaultValue)
{
    constexpr float halfTurn = std::numbers::pi_v<float>;
    // In radians. Half a turn either way is the useful range, and neither firm limit is set, so
    // that an angle may run on over several turns.
    return {key, AttributeClass::number, AttributeType::angle, defaultValue, {}, {}, -halfTurn, halfTurn};
}

inline FilterInput vectorInput(std::string_view key, AttributeType type, Vector4 defaultValue)
{
    return {key, AttributeClass::vector, type, defaultValue};
}

inline FilterInput positionInput(std::string_view key, float x, float y)
{
    return vectorInput(key, AttributeType::position, {x, y});
}

inline FilterInput colorInput(std::string_view key, QZColor defaultValue)
{
    return {key, AttributeClass::color, AttributeType::other, defaultValue};
}

inline FilterInput opaqueColorInput(std::string_view key, AttributeClass attributeClass, QZColor defaultValue)
{
    // Black and white stand where a number has its minimum and maximum. The class is the caller's
    // choice, as the filters differ in it.
    return {key,          attributeClass,   AttributeType::opaqueColor,
            defaultValue, QZColor{0, 0, 0}, QZColor{1, 1, 1}};
}

// Between the language's values and the inputs of filters and kernels.
#pragma once

#include "lang/runtime/interpreter/argument.h"
#include "platform/desktop/filters/filter.h"

struct VMGlobals;

// The language calls the input "inputRadius" `radius`.
std::string inputKeyOf(std::string_view attributeName);
std::string attributeNameOf(std::string_view inputKey);

// None for a value of no use. `input` is the one that the value is meant for, and null for a kernel.
std::optional<FilterValue> nsciObjectFromSlot(Argument value, const FilterInput* input);

// The input's minimum, maximum and default, with nil for those that it lacks. None if it has none of them, or
// its type is not one that has a range. Made without collecting.
std::optional<std::array<kroslot, 3>> rangeOf(VMGlobals* g, const FilterInput& input);

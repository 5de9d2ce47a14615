// Filters that make one picture of two.

#include "platform/desktop/filters/catalogue.h"

#include <algorithm>

namespace {

template <class Function>
CIImage composite(const Filter& filter, std::string_view otherKey, Function function)
{
    const CIImage &input = filter.image(), &other = filter.image(otherKey);
    // The result covers both pictures. Where only one of them reaches, the function gets a
    // transparent pixel for the other.
    return combine(input, other, input.area() | other.area(), function);
}

CIImage sourceOver(const Filter& filter)
{
    // The colours already carry their alpha, so the top is added whole. A top alpha of 0.25 lets
    // 0.75 of what is below through.
    return composite(filter, "inputBackgroundImage",
                     [](Rgba top, Rgba below) { return top + below * (1 - top.a); });
}

CIImage addition(const Filter& filter)
{
    return composite(filter, "inputBackgroundImage", [](Rgba top, Rgba below) {
        Rgba sum = top + below;
        // Alphas of 0.7 and 0.6 give 1. The colours are not held back and may pass 1.
        sum.a = std::min(sum.a, 1.0f);
        return sum;
    });
}

CIImage multiply(const Filter& filter)
{
    return composite(filter, "inputBackgroundImage", [](Rgba top, Rgba below) {
        // Alpha is multiplied too, so the result is transparent wherever either picture is.
        return Rgba{top.r * below.r, top.g * below.g, top.b * below.b, top.a * below.a};
    });
}

CIImage dissolve(const Filter& filter)
{
    // The time is the target's share: 0 shows the input, 1 the target.
    return composite(filter, "inputTargetImage",
                     [time = filter.number("inputTime")](Rgba from, Rgba to) { return mix(from, to, time); });
}

} // namespace

std::vector<FilterDescription> compositingFilters()
{
    // The second key must be the one that the three functions pass to composite().
    const std::vector layers{imageInput(), imageInput("inputBackgroundImage")};
    return {
        {"CISourceOver", {"composite"}, layers, sourceOver},
        {"CIAddition", {"composite"}, layers, addition},
        {"CIMultiply", {"composite"}, layers, multiply},
        {"CIDissolve",
         {"composite"},
         {imageInput(), imageInput("inputTargetImage"),
          numberInput("inputTime", AttributeType::time, 0.5f, 0, 1)},
         dissolve},
    };
}

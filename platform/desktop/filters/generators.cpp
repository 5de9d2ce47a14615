// Filters that make an unbounded picture from no image.

#include "foundation/numbers/numeric.h"
#include "platform/desktop/filters/catalogue.h"

namespace {

// The colour at a share of the way from the filter's first colour to its second.
auto rampOf(const Filter& filter)
{
    // The colours are captured by value, since the image can outlive the filter. They are mixed
    // premultiplied. fmax() turns a NaN share into 0, hence into the first colour.
    return [from = filter.color("inputColor0"), to = filter.color("inputColor1")](double share) {
        return mix(from, to, float(std::fmin(std::fmax(share, 0), 1)));
    };
}

CIImage constantColor(const Filter& filter)
{
    return generate([color = filter.color("inputColor")](Place) { return color; });
}

CIImage checkerboard(const Filter& filter)
{
    const Place center = filter.place("inputCenter");
    const double side = filter.number("inputWidth");
    return generate([=, ramp = rampOf(filter)](Place place) {
        // Column plus row changes by one between squares that share a side. With a side of 16 and
        // the centre at 0, the place (20.5, 3.5) gives 1 + 0, which is odd and takes the second
        // colour.
        const double square =
            std::floor((place.x - center.x) / side) + std::floor((place.y - center.y) / side);
        return ramp(qz_mod(square, 2.0));
    });
}

CIImage linearGradient(const Filter& filter)
{
    const Place start = filter.place("inputPoint0"), end = filter.place("inputPoint1");
    const double dx = end.x - start.x, dy = end.y - start.y;
    return generate([=, ramp = rampOf(filter)](Place place) {
        // The place is projected on the line from start to end. From (0, 0) to (200, 0), x = 50.5
        // gives 10100 / 40000 = 0.2525 at any height. Points that coincide give 0 / 0, so the
        // first colour fills the picture.
        return ramp(((place.x - start.x) * dx + (place.y - start.y) * dy) / (dx * dx + dy * dy));
    });
}

CIImage radialGradient(const Filter& filter)
{
    const Place center = filter.place("inputCenter");
    const double inner = filter.number("inputRadius0"), outer = filter.number("inputRadius1");
    return generate([=, ramp = rampOf(filter)](Place place) {
        // Equal radii divide by zero, and the clamped infinities make a hard edge between the
        // colours. An outer radius below the inner one reverses the ramp: from 100 to 0, distance
        // 25 gives 0.75.
        return ramp((std::hypot(place.x - center.x, place.y - center.y) - inner) / (outer - inner));
    });
}

} // namespace

std::vector<FilterDescription> generators()
{
    const FilterInput color0 = colorInput("inputColor0", {1, 1, 1}),
                      color1 = colorInput("inputColor1", {0, 0, 0});
    // The keys must match those that the functions above read, because Filter::get() dereferences
    // what input() finds.
    return {
        {"CIConstantColor", {"generator"}, {colorInput("inputColor", {1, 1, 1})}, constantColor},
        {"CICheckerboard",
         {"generator"},
         {positionInput("inputCenter", 0, 0), distanceInput("inputWidth", 16, 1, 200), color0, color1},
         checkerboard},
        {"CILinearGradient",
         {"generator", "gradient"},
         {positionInput("inputPoint0", 0, 0), positionInput("inputPoint1", 200, 0), color0, color1},
         linearGradient},
        {"CIRadialGradient",
         {"generator", "gradient"},
         {positionInput("inputCenter", 100, 100), distanceInput("inputRadius0", 0, 0, 500),
          distanceInput("inputRadius1", 100, 0, 500), color0, color1},
         radialGradient},
    };
}

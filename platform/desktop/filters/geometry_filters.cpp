// Filters that move pixels.

#include "platform/desktop/filters/catalogue.h"

#include <cmath>

namespace {

CIImage cropFilter(const Filter& filter)
{
    const auto [x, y, width, height] = filter.get<Vector4>("inputRectangle");
    return crop(filter.image(), {x, y, width, height});
}

PixelArea transformedArea(PixelArea area, const AffineMatrix& m)
{
    // The bounds of an unbounded area are not places that could be mapped, so it is passed on as
    // it is.
    if (area.isUnbounded() || area.isEmpty())
        return area;
    const auto map = [&](int x, int y) { return Place{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty}; };
    // The corners decide the bounding box of the mapped rectangle. A quarter turn with a = 0, b =
    // 1, c = -1, d = 0 takes 100 by 50 pixels at the origin to -50 to 0 across and 0 to 100 up.
    const Place corners[] = {map(area.left, area.bottom), map(area.right, area.bottom),
                             map(area.left, area.top), map(area.right, area.top)};
    return PixelArea::enclosing(corners);
}

CIImage transformed(const CIImage& input, const AffineMatrix& m)
{
    // warp() asks where a shown pixel comes from, so this inverts the map in transformedArea().
    // Doubling with tx = 10 takes x = 30 back to 2 * 20 / 4 = 10. A determinant of 0 gives places
    // that are not finite, for which Tile::sample() answers transparent.
    const double determinant = m.a * m.d - m.b * m.c;
    return warp(input, transformedArea(input.area(), m), [=](Place place) {
        const double x = place.x - m.tx, y = place.y - m.ty;
        return Place{(m.d * x - m.c * y) / determinant, (m.a * y - m.b * x) / determinant};
    });
}

CIImage affineTransform(const Filter& filter)
{
    return transformed(filter.image(), filter.get<AffineMatrix>("inputTransform"));
}

CIImage flip(const Filter& filter)
{
    const PixelArea area = filter.image().area();
    const bool across = filter.number("inputHorizontal") > 0, over = filter.number("inputVertical") > 0;
    return warp(filter.image(), area, [=](Place place) {
        // In an area from 10 to 110, 10.5 goes to 109.5: centres land on centres, so no neighbours
        // are blended in.
        return Place{across ? area.left + area.right - place.x : place.x,
                     over ? area.bottom + area.top - place.y : place.y};
    });
}

// What leaves the picture at one edge comes back at the other.
CIImage roll(const Filter& filter)
{
    const PixelArea area = filter.image().area();
    const auto rolled = [](double value, double offset, int start, int length) {
        // Rounding the offset keeps pixel centres on centres. With start 0, length 10 and offset
        // 3, the value 0.5 moves to -2.5, and the floor of -0.25 brings it round by one length to
        // 7.5.
        const double moved = value - std::round(offset) - start;
        return start + moved - length * std::floor(moved / length);
    };
    return warp(filter.image(), area, [=, offset = filter.place("inputOffset")](Place place) {
        return Place{rolled(place.x, offset.x, area.left, area.width()),
                     rolled(place.y, offset.y, area.bottom, area.height())};
    });
}

// Each square, counted from the picture's lower left corner, takes the colour of the pixel in its middle.
CIImage pixellate(const Filter& filter)
{
    const PixelArea area = filter.image().area();
    const auto middle = [side = double(filter.number("inputScale"))](double value, int start, int end) {
        const double center = start + (std::floor((value - start) / side) + 0.5) * side;
        // Puts the sample on the centre of a pixel inside the picture. With squares of 8 in a
        // picture from 0 to 11, the value 9.5 has its square's middle at 12, past the end, and
        // takes the last pixel at 10.5.
        return std::fmin(std::floor(center), end - 1) + 0.5;
    };
    return warp(filter.image(), area, [=](Place place) {
        return Place{middle(place.x, area.left, area.right), middle(place.y, area.bottom, area.top)};
    });
}

// Turns the centre by the whole angle, and the rim not at all.
CIImage twirl(const Filter& filter)
{
    const Place center = filter.place("inputCenter");
    const double radius = filter.number("inputRadius"), angle = filter.number("inputAngle");
    return warp(filter.image(), filter.image().area(), [=](Place place) {
        const double x = place.x - center.x, y = place.y - center.y;
        // Negative because the place is turned back to find its source. Halfway to the rim the
        // factor is 0.5 squared, a quarter of the angle. Beyond the radius fmax() holds it at 0,
        // so those pixels stay where they are.
        const double turn = -angle * std::pow(std::fmax(1 - std::hypot(x, y) / radius, 0), 2);
        return Place{center.x + x * std::cos(turn) - y * std::sin(turn),
                     center.y + x * std::sin(turn) + y * std::cos(turn)};
    });
}

FilterInput flagInput(std::string_view key, bool defaultValue)
{
    return numberInput(key, AttributeType::boolean, defaultValue, 0, 1);
}

} // namespace

std::vector<FilterDescription> geometryFilters()
{
    return {
        {"CICrop",
         {"geometry"},
         {imageInput(), vectorInput("inputRectangle", AttributeType::rectangle, {0, 0, 100, 100})},
         cropFilter},
        {"CIAffineTransform",
         {"geometry"},
         {imageInput(), {"inputTransform", AttributeClass::transform, AttributeType::other, AffineMatrix{}}},
         affineTransform},
        {"CIFlip",
         {"geometry"},
         {imageInput(), flagInput("inputHorizontal", true), flagInput("inputVertical", false)},
         flip},
        {"CIRoll", {"geometry"}, {imageInput(), vectorInput("inputOffset", AttributeType::offset, {})}, roll},
        {"CIPixellate", {"stylize"}, {imageInput(), distanceInput("inputScale", 8, 1, 100)}, pixellate},
        {"CITwirl",
         {"geometry", "stylize"},
         {imageInput(), positionInput("inputCenter", 100, 100), distanceInput("inputRadius", 100, 1, 500),
          angleInput("inputAngle", 3)},
         twirl},
    };
}

// Filters that change each pixel by itself.

#include "foundation/numbers/numeric.h"
#include "platform/desktop/filters/catalogue.h"

#include <numeric>

namespace {

float luminance(QZColor color)
{
    // The weights add up to 1, so a gray's luminance is its own level.
    return 0.2126f * color.red + 0.7152f * color.green + 0.0722f * color.blue;
}

template <class Function>
QZColor eachComponent(QZColor color, Function function)
{
    // Alpha passes through untouched, so the filters built on this keep the picture's opacity.
    return {function(color.red), function(color.green), function(color.blue), color.alpha};
}

CIImage invert(const Filter& filter)
{
    return mapColors(filter.image(),
                     [](QZColor color) { return eachComponent(color, [](float c) { return 1 - c; }); });
}

CIImage colorControls(const Filter& filter)
{
    const float saturation = filter.number("inputSaturation"), brightness = filter.number("inputBrightness"),
                contrast = filter.number("inputContrast");
    return mapColors(filter.image(), [=](QZColor color) {
        const float gray = luminance(color);
        return eachComponent(color, [&](float c) {
            // Saturation moves the component away from the pixel's gray, then contrast moves it
            // away from 0.5, and brightness comes last. With a gray of 0.5, saturation 2, contrast
            // 2 and brightness 0.1, a component of 0.6 becomes 0.7, then 0.9, then 1. Nothing is
            // clipped here.
            return std::lerp(0.5f, std::lerp(gray, c, saturation), contrast) + brightness;
        });
    });
}

CIImage gammaAdjust(const Filter& filter)
{
    return mapColors(filter.image(), [power = filter.number("inputPower")](QZColor color) {
        // A negative component raised to a fractional power would be no number, so it counts as 0.
        // A power of 2 takes 0.5 to 0.25.
        return eachComponent(color, [&](float c) { return std::pow(std::fmax(c, 0.0f), power); });
    });
}

CIImage threshold(const Filter& filter)
{
    return mapColors(filter.image(), [level = filter.number("inputLevel")](QZColor color) {
        // The component itself is ignored: all three get the same answer, so the result is black
        // or white. At a level of 0.5 pure green, with 0.7152, turns white and pure red, with
        // 0.2126, black. A luminance equal to the level gives white.
        return eachComponent(color, [&](float) { return luminance(color) >= level ? 1.0f : 0.0f; });
    });
}

// Turns the colours round the axis of the grays.
CIImage hueAdjust(const Filter& filter)
{
    const float angle = filter.number("inputAngle");
    // The angle is in radians. The three factors below add up to 1 at any angle, which is why
    // grays stay as they are. A third of a turn makes both of these 0.5, so `own` and `next` are 0
    // and `previous` is 1: red becomes green, green blue and blue red.
    const float even = (1 - std::cos(angle)) / 3, odd = std::sin(angle) / std::numbers::sqrt3_v<float>;
    const float own = std::cos(angle) + even, next = even - odd, previous = even + odd;
    return mapColors(filter.image(), [=](QZColor c) {
        return QZColor{own * c.red + next * c.green + previous * c.blue,
                       own * c.green + next * c.blue + previous * c.red,
                       own * c.blue + next * c.red + previous * c.green, c.alpha};
    });
}

// Fades each colour towards the tint scaled by the colour's luminance. Intensity 0 leaves the
// picture alone, and 1 keeps nothing of its own hues.
CIImage tinted(const Filter& filter, QZColor tint)
{
    return mapColors(filter.image(), [=, intensity = filter.number("inputIntensity")](QZColor color) {
        const auto toned = [&](float c, float full) {
            return std::lerp(c, full * luminance(color), intensity);
        };
        return QZColor{toned(color.red, tint.red), toned(color.green, tint.green),
                       toned(color.blue, tint.blue), color.alpha};
    });
}

CIImage monochrome(const Filter& filter)
{
    return tinted(filter, filter.get<QZColor>("inputColor"));
}

CIImage sepia(const Filter& filter)
{
    // At full intensity a gray of 0.5 becomes about 0.58, 0.49 and 0.38. White's red goes above 1.
    return tinted(filter, {1.15f, 0.98f, 0.76f});
}

// Each component is its vector's product with the colour, plus its bias.
CIImage colorMatrix(const Filter& filter)
{
    // In the order of the components of `old` and of the bias, as one index picks both the row and
    // its bias.
    const std::array rows{filter.get<Vector4>("inputRVector"), filter.get<Vector4>("inputGVector"),
                          filter.get<Vector4>("inputBVector"), filter.get<Vector4>("inputAVector")};
    return mapColors(filter.image(), [=, bias = filter.get<Vector4>("inputBiasVector")](QZColor color) {
        const Vector4 old{color.red, color.green, color.blue, color.alpha};
        const auto component = [&](int i) {
            // The sum starts from the bias, which is therefore added once and is not scaled by
            // alpha.
            return std::inner_product(old.begin(), old.end(), rows[i].begin(), bias[i]);
        };
        // Only alpha is held between 0 and 1; the colours may leave that range.
        return QZColor{component(0), component(1), component(2), qz_clip(component(3), 0, 1)};
    });
}

// Black takes the colour at the gradient image's left end, white that at its right end.
CIImage colorMap(const Filter& filter)
{
    const CIImage input = filter.image(), gradient = filter.image("inputGradientImage");
    PixelArea row = gradient.area();
    // Narrows the area to one row of pixels at half the height: a gradient from 0 to 5 is read in
    // the row from 2 to 3.
    row.bottom += row.height() / 2;
    row.top = row.bottom + 1;
    const auto renderer = [=](PixelArea area) {
        // Rendered once for each area asked for, then sampled for every pixel of it.
        const Tile colors = gradient.render(row);
        Tile tile = input.render(area);
        for (Rgba& pixel : tile.pixels()) {
            // Taken from the colour without its alpha, so that a half transparent white still
            // counts as white. Clipping keeps the sample inside the row.
            const double share = qz_clip(luminance(pixel.unpremultiplied()), 0, 1);
            // The half pixels aim at pixel centres. In a gradient 256 wide that starts at 0, black
            // samples at 0.5, a share of 0.5 at 128 and white at 255.5. Multiplying by the pixel's
            // alpha keeps transparent places transparent.
            pixel = colors.sample({row.left + 0.5 + share * (row.width() - 1), row.bottom + 0.5}) * pixel.a;
        }
        return tile;
    };
    // The result covers the input alone, but both images are named, so that the steps of both are
    // counted.
    return CIImage(input.area(), renderer, {input, gradient});
}

// Lights the picture from a lamp above it: fully, where the light falls straight down.
CIImage lamp(const Filter& filter)
{
    const Vector4 position = filter.get<Vector4>("inputPosition");
    const QZColor light = filter.get<QZColor>("inputColor");
    return mapPixels(filter.image(), filter.image().area(), [=](Rgba pixel, Place place) {
        // The cosine of the angle between the ray and the vertical: the lamp's height over its
        // distance. With a height of 150, a pixel 200 to the side is 250 away and gets 0.6, which
        // cubed leaves a strength of 0.216.
        const double steepness =
            position[2] / std::hypot(place.x - position[0], place.y - position[1], position[2]);
        // A lamp below the picture gives a negative cosine, and one at height 0 right on the pixel
        // gives 0/0; fmax turns both into darkness.
        const float strength = float(std::pow(std::fmax(steepness, 0), 3));
        // Alpha is kept, so that a dark place turns black and not transparent.
        return Rgba{pixel.r * light.red * strength, pixel.g * light.green * strength,
                    pixel.b * light.blue * strength, pixel.a};
    });
}

} // namespace

std::vector<FilterDescription> colorFilters()
{
    // Shared by the two filters that go through tinted().
    const FilterInput intensity = scalarInput("inputIntensity", 1, 0, 1);
    const auto row = [](std::string_view key, Vector4 value) {
        return vectorInput(key, AttributeType::other, value);
    };
    // With their defaults the controls, gamma, hue and matrix filters leave ordinary colours from
    // 0 to 1 as they are. The threshold's level is given no default.
    return {
        {"CIColorInvert", {"color"}, {imageInput()}, invert},
        {"CIColorControls",
         {"color"},
         {imageInput(), scalarInput("inputSaturation", 1, 0, 4), scalarInput("inputBrightness", 0, -1, 1),
          scalarInput("inputContrast", 1, 0, 4)},
         colorControls},
        {"CIGammaAdjust", {"color"}, {imageInput(), scalarInput("inputPower", 1, 0.1f, 10)}, gammaAdjust},
        {"CIHueAdjust", {"color"}, {imageInput(), angleInput("inputAngle", 0)}, hueAdjust},
        {"CIColorMatrix",
         {"color"},
         {imageInput(), row("inputRVector", {1, 0, 0, 0}), row("inputGVector", {0, 1, 0, 0}),
          row("inputBVector", {0, 0, 1, 0}), row("inputAVector", {0, 0, 0, 1}), row("inputBiasVector", {})},
         colorMatrix},
        {"CISepiaTone", {"color", "stylize"}, {imageInput(), intensity}, sepia},
        {"CIMonochrome",
         {"color", "stylize"},
         {imageInput(), opaqueColorInput("inputColor", AttributeClass::platformColor, {1, 1, 1}), intensity},
         monochrome},
        {"CIThreshold",
         {"color", "stylize"},
         {imageInput(), {"inputLevel", AttributeClass::number, AttributeType::scalar, {}, 0.0f, 1.0f}},
         threshold},
        {"CIColorMap",
         {"color", "stylize"},
         {imageInput(), imageInput("inputGradientImage", AttributeType::gradient)},
         colorMap},
        {"CILamp",
         {"stylize"},
         {imageInput(), vectorInput("inputPosition", AttributeType::position3, {100, 100, 150}),
          opaqueColorInput("inputColor", AttributeClass::color, {1, 1, 1})},
         lamp},
    };
}

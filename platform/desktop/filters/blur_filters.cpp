// Filters that draw on each pixel's neighbours.

#include "platform/desktop/filters/catalogue.h"

#include <cmath>
#include <numeric>

namespace {

constexpr float widestRadius = 100;

// The radius is the bell's standard deviation.
std::vector<float> bellWeights(float radius)
{
    // At three deviations the bell has fallen to about 1% of its peak. A radius of 4 reaches 12
    // pixels either way, which makes 25 weights.
    constexpr float deviationsKept = 3;
    const int reach = int(std::ceil(deviationsKept * radius));
    std::vector<float> weights;
    // The middle weight is given outright because a radius of 0 would divide 0 by 0. That radius
    // leaves a single weight of 1.
    for (int offset = -reach; offset <= reach; ++offset)
        weights.push_back(offset ? float(std::exp(-0.5 * std::pow(offset / radius, 2))) : 1);
    // Weights that add up to 1 keep an even area as bright as it was.
    const float sum = std::reduce(weights.begin(), weights.end());
    for (float& weight : weights)
        weight /= sum;
    return weights;
}

CIImage gaussianBlur(const Filter& filter)
{
    return convolve(filter.image(), bellWeights(filter.number("inputRadius")));
}

CIImage boxBlur(const Filter& filter)
{
    // Always odd, so that there is a middle weight: a radius of 4 gives nine weights of 1/9, and
    // one below 0.5 gives a single weight.
    const size_t count = 2 * std::lround(filter.number("inputRadius")) + 1;
    return convolve(filter.image(), std::vector(count, 1 / float(count)));
}

// Moves each colour away from the average of its surroundings.
CIImage sharpen(const Filter& filter)
{
    const float amount = filter.number("inputAmount");
    return withConvolved(filter.image(), bellWeights(filter.number("inputRadius")),
                         [=](Rgba pixel, Rgba blurred) {
                             // With the pixel's own alpha on both sides, the negative share
                             // changes the colour and not the opacity.
                             QZColor surroundings = blurred.unpremultiplied();
                             surroundings.alpha = pixel.a;
                             return mix(pixel, Rgba::premultiplying(surroundings), -amount);
                         });
}

FilterInput radiusInput(float defaultValue)
{
    // At the maximum of 100 the bell has 601 weights and the box 201.
    return numberInput("inputRadius", AttributeType::distance, defaultValue, 0, widestRadius);
}

} // namespace

std::vector<FilterDescription> blurFilters()
{
    return {
        {"CIGaussianBlur", {"blur"}, {imageInput(), radiusInput(4)}, gaussianBlur},
        {"CIBoxBlur", {"blur"}, {imageInput(), radiusInput(4)}, boxBlur},
        {"CISharpen",
         {"sharpen"},
         {imageInput(), radiusInput(2), scalarInput("inputAmount", 1, 0, 10)},
         sharpen},
    };
}

/*
 * Converts spectral bins between real and imaginary parts and magnitude and phase, exactly or
 * through tables. The approximate way to polar divides the smaller part by the larger, so the
 * ratio stays within the tables, and then moves the angle to the right quarter. The way back reads
 * sine and cosine from one shared sine table.
 */
#include "server/dsp/polar.h"

#include "foundation/numbers/numeric.h"
#include "server/dsp/tables.h"

#include <bit>
#include <cmath>

namespace server {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The tables cover the ratios from -1 to 1, in steps of one over this.
constexpr int kRatioSteps = 1024;
float gPhaseLUT[2 * kRatioSteps + 1];
float gMagLUT[2 * kRatioSteps + 1];

bool BuildPolarLUT()
{
    for (int i = 0; i <= 2 * kRatioSteps; ++i) {
        const double angle = std::atan(static_cast<double>(i - kRatioSteps) / kRatioSteps);
        gPhaseLUT[i] = static_cast<float>(angle);
        // For a ratio r this is the square root of 1 + r * r, the factor from the larger part to
        // the magnitude.
        gMagLUT[i] = static_cast<float>(1 / std::cos(angle));
    }
    return true;
}

// Fills the tables during static initialization, before `main` runs.
[[maybe_unused]] const bool gPolarLUTIsBuilt = BuildPolarLUT();

// A ratio that is no number, as at the origin, counts as 0.
int RatioIndex(float ratio)
{
    // A ratio of 0.5 gives 512 + 1024 = 1536; fractions are cut off.
    return std::abs(ratio) <= 1 ? static_cast<int>(ratio * kRatioSteps + kRatioSteps) : kRatioSteps;
}

} // namespace

Polar Complex::ToPolar() const
{
    return {std::hypot(real, imag), std::atan2(imag, real)};
}

Polar Complex::ToPolarApx() const
{
    if (std::abs(real) > std::abs(imag)) {
        const int index = RatioIndex(imag / real);
        return {std::abs(real) * gMagLUT[index], gPhaseLUT[index] + (real > 0 ? 0 : kPi)};
    }
    const int index = RatioIndex(real / imag);
    // For real 3 and imag 4 the ratio is 0.75 and the index 1792: magnitude 4 * 1.25 = 5, phase
    // pi/2 - 0.6435 = 0.927.
    return {std::abs(imag) * gMagLUT[index], (imag > 0 ? kPi / 2 : 3 * kPi / 2) - gPhaseLUT[index]};
}

void Complex::ToPolarInPlace()
{
    *this = std::bit_cast<Complex>(ToPolar());
}

void Complex::ToPolarApxInPlace()
{
    *this = std::bit_cast<Complex>(ToPolarApx());
}

Complex Polar::ToComplex() const
{
    return {mag * std::cos(phase), mag * std::sin(phase)};
}

Complex Polar::ToComplexApx() const
{
    constexpr int kMask = kSineSize - 1;
    // The mask wraps any angle, negative ones too, into the table; a quarter of the table further
    // on lies the cosine.
    const int index = toInt32(phase * kSinePhaseScale) & kMask;
    return {mag * gSine[(index + kSineSize / 4) & kMask], mag * gSine[index]};
}

void Polar::ToComplexInPlace()
{
    *this = std::bit_cast<Polar>(ToComplex());
}

void Polar::ToComplexApxInPlace()
{
    *this = std::bit_cast<Polar>(ToComplexApx());
}

} // namespace server

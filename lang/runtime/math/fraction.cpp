/*
 * Finds a fraction near x by starting from two simple fractions around its magnitude and narrowing
 * them through their mediant, until one is exact or close enough or the mediant is too fine. The
 * search runs on a positive value in doubles. Zero and values out of range are settled before it,
 * and the sign and the check that both parts fit 32 bits come after.
 */
#include "lang/runtime/math/fraction.h"

#include "foundation/numbers/numeric.h"

namespace {

constexpr double closeEnough = 0.00001;
constexpr double longestLeap = 9999;
constexpr double largestMagnitude = 2147483648.0;

struct Ratio {
    double numerator, denominator;

    // How far this lies above x, scaled by the denominator.
    double excessOver(double x) const { return numerator - x * denominator; }

    // The result of taking the mediant with `target` so many times.
    Ratio toward(Ratio target, double steps) const
    {
        return {numerator + steps * target.numerator, denominator + steps * target.denominator};
    }
};

Ratio narrow(double x, Ratio lower, Ratio upper, int maxDenominator, bool fast)
{
    for (;;) {
        const Ratio mediant = lower.toward(upper, 1);
        const double excess = mediant.excessOver(x);
        const bool tooFine = mediant.denominator > maxDenominator;
        if (excess == 0) {
            if (!tooFine)
                return mediant;
            return lower.denominator < upper.denominator ? lower : upper;
        }

        // The mediant takes the place of the bound on its own side of x.
        Ratio& replaced = excess < 0 ? lower : upper;
        Ratio& opposite = excess < 0 ? upper : lower;
        if (tooFine || std::abs(opposite.excessOver(x)) < closeEnough)
            return opposite;

        // Counts how many more times the opposite bound can be added before x is crossed. For x =
        // 3.14159 the mediant 7/2 gives 5, so 3/1 and 4/1 become 25/8 and 22/7 at once.
        const double leap = std::floor(-excess / opposite.excessOver(x));
        if (fast && leap >= 0 && leap <= longestLeap) {
            replaced = mediant.toward(opposite, leap);
            opposite = mediant.toward(opposite, leap + 1);
        } else {
            replaced = mediant;
        }
    }
}

Ratio approximatePositive(double x, int maxDenominator, bool fast)
{
    if (x >= 1) {
        const double whole = std::floor(x);
        return narrow(x, {whole, 1}, {whole + 1, 1}, maxDenominator, fast);
    }
    // For 0.3 this gives 3, and so the bounds 1/4 and 1/3.
    const double times = std::floor(1 / x);
    return narrow(x, {1, times + 1}, {1, times}, maxDenominator, fast);
}

} // namespace

std::optional<Fraction> approximateFraction(double x, int maxDenominator, bool fast)
{
    if (x == 0)
        return Fraction{0, 1};
    // Negated so that NaN fails too. The limit itself gets through, as -2147483648 fits an
    // Integer; 2147483648 is turned away by the last check.
    if (!(std::abs(x) <= largestMagnitude))
        return std::nullopt;
    const Ratio ratio = approximatePositive(std::abs(x), maxDenominator, fast);
    const double numerator = std::copysign(ratio.numerator, x);
    const Fraction fraction{toInt32(numerator), toInt32(ratio.denominator)};
    if (fraction.numerator != numerator || fraction.denominator != ratio.denominator)
        return std::nullopt;
    return fraction;
}

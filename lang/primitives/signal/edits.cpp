/*
 * Edits and measures spans of float samples that the caller owns, without allocating. The range
 * edits first narrow their span with one clamping helper, both normalizers share one routine for
 * centring and scaling, and the two mixing edits share one loop that differs in how it combines a
 * pair of samples. An empty span passes through unchanged.
 */
#include "lang/primitives/signal/edits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace {

Samples rangeOf(Samples samples, int start, int end)
{
    // The sums are done in 64 bits because `end` may be the largest int, where adding 1 would
    // overflow. With 8 samples, -2 to 99 gives first 0 and count 8, while 5 to 3 gives count -1
    // and so an empty span.
    const int64_t first = std::max(start, 0);
    const int64_t count = std::min<int64_t>(int64_t(end) + 1, std::ssize(samples)) - first;
    return count > 0 ? samples.subspan(first, count) : Samples();
}

float peakAround(Samples samples, float centre)
{
    float peak = 0;
    // The running peak must stay the first argument: std::max returns that one when the comparison
    // with a NaN is false.
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample - centre));
    return peak;
}

void normalizeAround(Samples samples, float centre)
{
    const float peak = peakAround(samples, centre);
    // A constant range equal to the centre, or an empty one, has no peak to divide by and stays as
    // it is.
    if (peak == 0)
        return;
    const float scale = 1 / peak;
    for (float& sample : samples)
        sample = (sample - centre) * scale;
}

// Goes strictly from first to last, so a Signal mixed into itself feeds back.
template <typename Combine>
void mixInto(Samples target, Samples source, int64_t index, Combine combine)
{
    // A negative index skips the start of the source: -3 pairs target 0 with source 3. In 64 bits
    // even the lowest int can be negated. Without overlap the count is zero or less and the loop
    // does not run.
    const int64_t to = std::max<int64_t>(index, 0);
    const int64_t from = std::max<int64_t>(-index, 0);
    const int64_t count = std::min(std::ssize(target) - to, std::ssize(source) - from);
    for (int64_t i = 0; i < count; ++i)
        target[to + i] = combine(target[to + i], source[from + i]);
}

} // namespace

void signal_scale(Samples samples, float factor)
{
    if (factor == 1)
        return;
    for (float& sample : samples)
        sample *= factor;
}

void signal_offset(Samples samples, float offset)
{
    if (offset == 0)
        return;
    for (float& sample : samples)
        sample += offset;
}

void signal_tanh_ds(Samples samples)
{
    for (float& sample : samples)
        sample = std::tanh(sample);
}

void signal_reverse_range(Samples samples, int start, int end)
{
    std::ranges::reverse(rangeOf(samples, start, end));
}

void signal_normalize_range(Samples samples, int start, int end)
{
    normalizeAround(rangeOf(samples, start, end), 0);
}

void signal_invert_range(Samples samples, int start, int end)
{
    for (float& sample : rangeOf(samples, start, end))
        sample = -sample;
}

void signal_fade_range(Samples samples, int start, int end, float startLevel, float endLevel)
{
    const Samples range = rangeOf(samples, start, end);
    // Four samples from level 1 to 0 get a step of -0.25 and the factors 1, 0.75, 0.5 and 0.25.
    // For an empty range the division has no finite result, but no sample uses it.
    const float step = (endLevel - startLevel) / float(range.size());
    float level = startLevel;
    for (float& sample : range) {
        sample *= level;
        level += step;
    }
}

void signal_overdub(Samples target, Samples source, int index)
{
    mixInto(target, source, index, [](float old, float added) { return old + added; });
}

void signal_overwrite(Samples target, Samples source, int index)
{
    mixInto(target, source, index, [](float, float replacement) { return replacement; });
}

void signal_normalize_transfer_fn(Samples samples)
{
    const size_t half = samples.size() / 2;
    // Below four samples `half - 2` would wrap round or index nothing useful, so the centre is
    // then 0.
    normalizeAround(samples, half < 2 ? 0 : (samples[half - 2] + samples[half - 1]) * 0.5f);
}

void signal_add_harmonic(Samples samples, float harmonic, float amp, double phase)
{
    const double step = harmonic * (2 * std::numbers::pi) / double(samples.size());
    for (float& sample : samples) {
        sample = float(amp * std::sin(phase) + sample);
        phase += step;
    }
}

void signal_add_chebyshev(Samples samples, float harmonic, float amp)
{
    // Both ends are included: five samples give a step of 0.5 and x from -1 to 1. The cosine of n
    // times acos(x) is the Chebyshev polynomial of order n.
    const double step = 2 / double(std::ssize(samples) - 1);
    double x = -1;
    for (float& sample : samples) {
        sample = float(amp * std::cos(harmonic * std::acos(x)) + sample);
        // Rounding can carry the last x past 1, where acos has no value.
        x = std::min(x + step, 1.0);
    }
}

float signal_findpeak(Samples samples)
{
    return peakAround(samples, 0);
}

float signal_integral(Samples samples)
{
    return std::accumulate(samples.begin(), samples.end(), 0.0f);
}

// In-place edits and measures of a Signal's samples, in single precision unless said otherwise.
// A range runs from `start` to `end` inclusive and is clamped to the samples that exist.
#pragma once

#include <span>

using Samples = std::span<float>;

void signal_scale(Samples samples, float factor);
void signal_offset(Samples samples, float offset);
void signal_tanh_ds(Samples samples);

void signal_reverse_range(Samples samples, int start, int end);
void signal_normalize_range(Samples samples, int start, int end);
void signal_invert_range(Samples samples, int start, int end);

// The ramp would reach `endLevel` one sample after the range.
void signal_fade_range(Samples samples, int start, int end, float startLevel, float endLevel);

// Sample 0 of `source` meets sample `index` of `target`. The two may be the same Signal.
void signal_overdub(Samples target, Samples source, int index);
void signal_overwrite(Samples target, Samples source, int index);

// Centres a transfer function on zero and scales it to a peak of 1.
void signal_normalize_transfer_fn(Samples samples);

// Add `harmonic` cycles of a sine, or the Chebyshev polynomial of that order over -1 to 1. Both
// compute in double precision.
void signal_add_harmonic(Samples samples, float harmonic, float amp, double phase);
void signal_add_chebyshev(Samples samples, float harmonic, float amp);

// The largest magnitude; a NaN is passed over.
float signal_findpeak(Samples samples);
float signal_integral(Samples samples);

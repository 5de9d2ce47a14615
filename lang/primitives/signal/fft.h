// Fourier transforms of 2^order points, in place. Complex values lie in pairs of floats, real part
// first. A plan is kept for each size once it has been used, so only one thread may call these at a
// time: the one that holds the language lock.
#pragma once

// The forward transform of 2^order complex values, unscaled.
void ffts(float* pairs, int order);

// The inverse of ffts, including the factor 1/N.
void iffts(float* pairs, int order);

// The forward transform of 2^order real values. Float 0 becomes the zero-frequency term, float 1
// the half-rate term, and the rest the complex values of the frequencies between them.
void rffts(float* samples, int order);

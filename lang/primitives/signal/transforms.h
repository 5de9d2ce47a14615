// The Fourier transforms of a Signal. Both take the imaginary part and a quarter cycle of a cosine, pad
// the input with zeros to a power of two, and answer a Complex of two Signals.
#pragma once

struct VMGlobals;

// The Float 0 as the imaginary part selects the real transform. It gives only the lower half of the
// spectrum, with the half-rate term as the first imaginary element.
int prSignal_FFT(VMGlobals* g, int numArgsPushed);
int prSignal_IFFT(VMGlobals* g, int numArgsPushed);

// A spectral bin in its two forms. The approximate conversions look their angles up in tables.
#pragma once

namespace server {

struct Polar;

// The conversions in place write the other form into the same two floats.
struct Complex {
    float real, imag;

    Polar ToPolar() const;
    // The phase lies between -pi/4 and 7pi/4.
    Polar ToPolarApx() const;
    void ToPolarInPlace();
    void ToPolarApxInPlace();
};

struct Polar {
    float mag, phase;

    Complex ToComplex() const;
    Complex ToComplexApx() const;
    void ToComplexInPlace();
    void ToComplexApxInPlace();
};

} // namespace server

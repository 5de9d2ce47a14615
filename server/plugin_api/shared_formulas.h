// The formulas that units compute exactly as the language does: the operators, the shapes of envelope
// segments and the wavetable form. They are defined once, for both sides, and reach plug-ins through here.
#pragma once

#include "foundation/numbers/envelope_curve.h"
#include "foundation/numbers/float_operators.h"
#include "foundation/numbers/wavetable.h"

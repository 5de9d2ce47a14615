// The forms of a number in source text: decimal, hexadecimal, any radix, and scale degrees with
// accidentals. Hexadecimal and radix integers wrap at 32 bits. A decimal integer beyond the Integers is
// the Float of its value, still as an integer token, so that a minus sign can bring it back in range.
#pragma once

#include "lang/runtime/objects/slot.h"

#include <string_view>

// Characters that are no digits of the radix are skipped.
int qz_strtoi(std::string_view digits, int radix);
double qz_strtof(std::string_view digits, int radix);

struct NumberToken {
    int token; // BADTOKEN for an exponent without digits
    kroslot value;
};

// Reads the number that begins at the next character of the source, a digit.
NumberToken readNumber();

// The primitives of numbers that are not operators: primes, bit patterns, ranges, series and fractions.
#pragma once

void initMathPrimitives();

/*
 * Reads a number from `gSource` and answers a token with its value. `readNumber` takes the leading
 * decimal digits and lets the next character choose the form; the helpers read on from there.
 * Digits are consumed by `readDigits` and converted either by `accumulateDigits`, which works in
 * any radix, or by `strtod`, for decimal values.
 */
#include "lang/compiler/source/numbers.h"

#include "foundation/streams/c_locale.h"
#include "lang/compiler/source/characters.h"
#include "lang/compiler/source/source_text.h"
#include "lang/compiler/syntax/grammar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int decimal = 10;
constexpr int hexadecimal = 16;

// An accidental moves a degree by a tenth for each letter, or by the thousandths written behind one.
constexpr double stepsPerDegree = 10;
constexpr double centsPerDegree = 1000;
constexpr double maxCents = 499;
constexpr int maxSharps = 4;

// No radix is above the value of what is no digit.
int digitValue(int c)
{
    if (isDigit(c))
        return c - '0';
    if (isLowerCase(c))
        return c - 'a' + decimal;
    if (isUpperCase(c))
        return c - 'A' + decimal;
    return INT_MAX;
}

// As uint32_t the value wraps without undefined behaviour; as double it keeps its magnitude.
// Characters that are no digits are passed over, so `qz_strtof` can hand in its text with the
// point.
template <typename Number>
Number accumulateDigits(std::string_view digits, int radix)
{
    Number value = 0;
    for (const char c : digits) {
        if (digitValue(c) < radix)
            value = value * radix + digitValue(c);
    }
    return value;
}

double decimalValue(std::string_view text)
{
    // `strtod` takes its decimal point from the locale, so the C locale has to hold during the
    // call.
    const CLocaleScope locale;
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string_view readDigits(int radix)
{
    return gSource.inputWhile([radix](int c) { return digitValue(c) < radix; });
}

NumberToken integerToken(std::string_view digits, int radix)
{
    return {INTEGER, kroslot::integer(qz_strtoi(digits, radix))};
}

// Written in decimal, a number beyond the Integers means its value, not the bits that are left of it.
NumberToken decimalIntegerToken(std::string_view digits)
{
    const double value = decimalValue(digits);
    // 2147483647 goes on to `integerToken`; 2147483648 becomes a Float here.
    if (value > std::numeric_limits<int32_t>::max())
        return {INTEGER, kroslot::foreignFloat(value)};
    return integerToken(digits, decimal);
}

// A fraction has upper-case digits only, so that a message can follow it.
NumberToken readRadixNumber(int radix)
{
    const int start = gSource.textpos;
    const std::string_view whole = readDigits(radix);
    if (!gSource.accept('.'))
        return integerToken(whole, radix);
    gSource.inputWhile([radix](int c) { return digitValue(c) < radix && !isLowerCase(c); });
    return {QZ_FLOAT, kroslot::foreignFloat(qz_strtof(gSource.readSince(start), radix))};
}

NumberToken readAccidental(double degree)
{
    // `2s50` gives 2.05, `2ss` gives 2.2 and `2b` gives 1.9. Thousandths stop at 499, so `3s600`
    // gives 3.499 and stays below half a degree.
    const int letter = gSource.input();
    const bool isSharp = letter == 's';
    double shift;
    if (isDigit(gSource.peek())) {
        shift = std::min(decimalValue(readDigits(decimal)), maxCents) / centsPerDegree;
    } else {
        // The 1 stands for the letter read above.
        const int count = 1 + int(gSource.inputWhile([letter](int c) { return c == letter; }).size());
        shift = (isSharp ? std::min(count, maxSharps) : count) / stepsPerDegree;
    }
    return {ACCIDENTAL, kroslot::foreignFloat(isSharp ? degree + shift : degree - shift)};
}

// Behind the `e`. On failure the last character read is the one at fault.
bool readExponent()
{
    int c = gSource.input();
    if (c == '+' || c == '-')
        c = gSource.input();
    if (!isDigit(c))
        return false;
    readDigits(decimal);
    return true;
}

} // namespace

int qz_strtoi(std::string_view digits, int radix)
{
    // Hexadecimal FFFFFFFF accumulates to 4294967295 and converts to -1.
    return int(accumulateDigits<uint32_t>(digits, radix));
}

double qz_strtof(std::string_view digits, int radix)
{
    const size_t point = digits.find('.');
    const size_t fractionLength = point == std::string_view::npos ? 0 : digits.size() - point - 1;
    // `1F.8` in radix 16 accumulates to 504, and its one fraction digit divides that by 16, which
    // gives 31.5. Without a point the divisor is 1.
    return accumulateDigits<double>(digits, radix) / std::pow(double(radix), double(fractionLength));
}

NumberToken readNumber()
{
    const int start = gSource.textpos;
    const std::string_view whole = readDigits(decimal);
    if (gSource.accept('r'))
        return readRadixNumber(qz_strtoi(whole, decimal));
    if (gSource.accept('x'))
        return integerToken(readDigits(hexadecimal), hexadecimal);
    if (gSource.peek() == 's' || gSource.peek() == 'b')
        return readAccidental(decimalValue(whole));

    // A point counts only with a digit behind it, so `1.neg` and `1..5` leave it to the next
    // token.
    const bool hasFraction = gSource.peek() == '.' && isDigit(gSource.peek(1));
    if (hasFraction) {
        gSource.input();
        readDigits(decimal);
    }
    const bool hasExponent = gSource.accept('e') || gSource.accept('E');
    // The character at fault has been consumed by now, which is how `illegalInput` finds it at the
    // end of the token's text.
    if (hasExponent && !readExponent())
        return {BADTOKEN, kroslot::nil()};
    if (!hasFraction && !hasExponent)
        return decimalIntegerToken(whole);
    return {QZ_FLOAT, kroslot::foreignFloat(decimalValue(gSource.readSince(start)))};
}

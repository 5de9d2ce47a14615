/*
 * Holds integer operators, prime searches and fractions to tables of operands and results, with
 * most weight on zero, negative and overflowing input. Integer operators get a second pass over
 * extreme operands, where most results are ignored and only the absence of a trap counts.
 */
#include "lang/runtime/math/fraction.h"
#include "lang/runtime/math/integer_operators.h"
#include "lang/runtime/math/primes.h"

#include <gtest/gtest.h>

namespace {

constexpr int lowest = std::numeric_limits<int>::min();
constexpr int highest = std::numeric_limits<int>::max();

TEST(IntegerOperators, RoundAndWrapAsMusiciansRelyOn)
{
    using enum BinaryOp;
    // Signs need care. -7 intDiv 2 rounds down to -4, but 7 intDiv -2 gives -3. -7 mod 3 is -1 + 3
    // = 2, while a negative divisor leaves the remainder the sign of the left operand. Division by
    // zero answers the left operand, and mod by zero answers 0. A negative shift count shifts the
    // other way, so 2 rightShift -30 is 2 to the 31st, which wraps to the lowest integer.
    const struct {
        int a;
        BinaryOp op;
        int b, expected;
    } cases[] = {
        // clang-format off
        {highest, add, 1, lowest},     {3, ring4, 2, 6},             {-2, scaleneg, 3, -6},
        {7, intDiv, 2, 3},             {-7, intDiv, 2, -4},          {7, intDiv, -2, -3},
        {-6, intDiv, -2, 3},           {5, intDiv, 0, 5},            {lowest, intDiv, -1, lowest},
        {-7, mod, 3, 2},               {7, mod, -3, 1},              {-7, mod, -3, -1},
        {5, mod, 0, 0},                {lowest, mod, -1, 0},
        {12, gcd, -18, 6},             {0, gcd, -12, 12},            {0, gcd, 0, 0},
        {-4, lcm, 6, -12},             {0, lcm, 5, 0},               {48000, lcm, 96000, 96000},
        {7, round, 5, 5},              {8, round, 5, 10},            {-7, round, 5, -5},
        {-8, round, 5, -10},           {-7, round, -5, -5},          {3, round, 0, 3},
        {6, roundUp, 5, 10},           {-6, roundUp, 5, -5},         {-7, trunc, 5, -10},
        {1, leftShift, -1, 0},         {1, leftShift, 31, lowest},   {1, leftShift, 32, 0},
        {1, leftShift, lowest, 0},     {-8, leftShift, -40, -1},     {-8, rightShift, 1, -4},
        {-8, rightShift, 32, -1},      {8, rightShift, highest, 0},  {2, rightShift, -30, lowest},
        {-8, unsignedRightShift, 1, 2147483644},                     {-8, unsignedRightShift, 32, 0},
        {-5, clip2, 3, -3},            {5, excess, 3, 2},            {4, fold2, 3, 2},
        {4, wrap2, 3, -3},             {5, wrap2, highest, 5},       {5, fold2, highest, 5},
        // clang-format on
    };
    RGen rgen{};
    for (const auto& c : cases)
        EXPECT_EQ(integerBinary(c.op, c.a, c.b, rgen), c.expected)
            << c.a << " op " << int(c.op) << " " << c.b;
}

// Its worth is under the sanitizers, which stop at any overflow or trap.
TEST(IntegerOperators, SurviveExtremeOperands)
{
    const int extremes[] = {lowest, lowest + 1, -1, 0, 1, highest};
    RGen rgen;
    rgen.init(3);
    for (const int a : extremes) {
        for (int op = 0; op < numUnaryOps; ++op)
            integerUnary(UnaryOp(op), a, rgen);
        for (const int b : extremes) {
            for (int op = 0; op < numBinaryOps; ++op)
                integerBinary(BinaryOp(op), a, b, rgen);
            // The bounds may come in either order and both can be drawn. From lowest to highest
            // there are 2 to the 32nd values, one more than 32 bits can count.
            const int drawn = integerBinary(BinaryOp::rrand, a, b, rgen);
            EXPECT_TRUE(drawn >= std::min(a, b) && drawn <= std::max(a, b)) << a << " rrand " << b;
        }
    }
}

TEST(Primes, SearchesStopAtTheEndsOfTheTable)
{
    EXPECT_EQ(nthPrime(0), 2);
    // This is the last entry. Any index outside the table gives 0, which is no prime.
    EXPECT_EQ(nthPrime(6541), 65521);
    EXPECT_EQ(nthPrime(6542), 0);
    EXPECT_EQ(nthPrime(-1), 0);
    // The results are indices, not primes: 4 lies between 3 at index 1 and 5 at index 2. Beyond
    // either end, both searches stay at the nearest entry, and findPrime gives -1 for what the
    // table lacks.
    const struct {
        int x, found, previous, next;
    } cases[] = {{1, -1, 0, 0}, {4, -1, 1, 2}, {5, 2, 2, 2}, {70000, -1, 6541, 6541}};
    for (const auto& c : cases) {
        EXPECT_EQ(findPrime(c.x), c.found) << c.x;
        EXPECT_EQ(prevPrime(c.x), c.previous) << c.x;
        EXPECT_EQ(nextPrime(c.x), c.next) << c.x;
    }
}

TEST(Primes, TestsNumbersBeyondTheTable)
{
    for (const int prime : {2, 65521, 65537, highest})
        EXPECT_TRUE(isPrime(prime)) << prime;
    // 46337 is the largest prime whose square fits an int, so a search for divisors that stops
    // just short of the root would take the last number for a prime.
    for (const int other : {-7, 1, 65536, 257 * 257, 46337 * 46337})
        EXPECT_FALSE(isPrime(other)) << other;
}

TEST(Fraction, ApproximatesOrRefuses)
{
    const struct {
        double x;
        int maxDenominator;
        std::optional<Fraction> expected;
    } cases[] = {
        {0, 100, Fraction{0, 1}},      {0.5, 100, Fraction{1, 2}},
        {-0.75, 100, Fraction{-3, 4}}, {0.333, 10, Fraction{1, 3}},
        {5, 100, Fraction{5, 1}},      {std::numbers::pi, 1000, Fraction{355, 113}},
        {1e10, 100, std::nullopt},     {1e-300, 100, std::nullopt},
        {NAN, 100, std::nullopt},      {-INFINITY, 100, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(approximateFraction(c.x, c.maxDenominator, false), c.expected) << c.x;
    // The continued fraction of 0.333 goes from 1/3 straight to 333/1000, as 3 * 333 + 1 = 1000.
    // With the last argument true, that step past the limit of 10 is allowed.
    EXPECT_EQ(approximateFraction(0.333, 10, true), (Fraction{333, 1000})) << "a leap may overshoot";
}

} // namespace

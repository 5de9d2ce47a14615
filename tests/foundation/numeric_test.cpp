/*
 * Pins down the edges of the number helpers and the exact output of the random generator. Results
 * are compared without tolerance, so the inputs are ones whose results come out exactly. Each draw
 * moves the generator's state on, so the order of the draws after seeding is part of what is
 * checked.
 */
#include "foundation/numbers/float_operators.h"

#include <gtest/gtest.h>
#include <set>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::int32_t mostNegative = std::numeric_limits<std::int32_t>::min();

TEST(Numeric, ConvertsEveryDoubleToAnInteger)
{
    EXPECT_EQ(toInt32(-3.7), -3);
    EXPECT_EQ(toInt32(2147483647.9), 2147483647);
    // What does not fit becomes the lowest integer, even when it is too large.
    for (const double outside : {2147483648.0, -1e300, notANumber, infinity})
        EXPECT_EQ(toInt32(outside), mostNegative) << outside;
    // This conversion stops at the nearer end instead, and NaN goes to the lower one.
    for (const double above : {2147483648.0, 1e300, infinity})
        EXPECT_EQ(floatAsInt(above), 2147483647) << above;
    for (const double below : {-2147483649.0, -1e300, -infinity, notANumber})
        EXPECT_EQ(floatAsInt(below), mostNegative) << below;
}

TEST(Numeric, ClipPrefersTheLowerBoundAndPassesNaN)
{
    EXPECT_EQ(qz_clip(5, 10, 0), 10);
    EXPECT_EQ(qz_clip(1.5f, 0, 1.0), 1.0f);
    EXPECT_EQ(qz_clip(5.0, notANumber, notANumber), 5.0);
    EXPECT_TRUE(std::isnan(qz_clip(notANumber, 0, 1)));
}

TEST(Numeric, BringsValuesIntoARange)
{
    // Wrapping leaves out the upper bound, folding keeps it. For 17 in 0 to 5, wrapping takes off
    // 15 and gives 2; folding repeats after 10, so the 7 that remains is mirrored to 3.
    const struct {
        double x, lo, hi, wrapped, folded;
    } cases[] = {
        {2, 0, 5, 2, 2},  {5.5, 0, 5, 0.5, 4.5}, {-0.5, 0, 5, 4.5, 0.5}, {12, 0, 5, 2, 2},
        {17, 0, 5, 2, 3}, {-13, 0, 5, 2, 3},     {1, -1, 1, -1, 1},      {7, 2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qz_wrap(c.x, c.lo, c.hi), c.wrapped) << c.x;
        EXPECT_EQ(qz_fold(c.x, c.lo, c.hi), c.folded) << c.x;
        EXPECT_EQ(qz_mod(c.x - c.lo, c.hi - c.lo) + c.lo, c.wrapped) << c.x;
    }
}

// The expected values come from a separate model of the generator.
TEST(RGen, ReplaysASeededSequence)
{
    RGen rgen;
    rgen.init(1);
    EXPECT_EQ(rgen.draw32(), 3477746156u);
    EXPECT_EQ(rgen.draw01(), 3423392677u / 4294967296.0);
    // The shift leaves 23 bits and the divisor is 2 to the 23rd, so the result stays below 1.
    EXPECT_EQ(rgen.drawUnipolar(), (4088519076u >> 9) / 8388608.0);
    EXPECT_EQ(rgen.drawBipolar(), (4252240926u >> 9) / 4194304.0 - 1);
    // This uses up two draws; a scale of 2 to the 32nd makes their difference a whole number.
    EXPECT_EQ(rgen.bilinrand(4294967296.0), 4037825002.0 - 2062319227.0);
}

TEST(RGen, IntegerDrawsCoverTheirRangeAndStayInIt)
{
    RGen rgen;
    rgen.init(7);
    std::set<std::int64_t> below, around;
    for (int i = 0; i < 200; ++i) {
        below.insert(rgen.irand(3));
        around.insert(rgen.irand2(2));
    }
    EXPECT_EQ(below, (std::set<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(around, (std::set<std::int64_t>{-2, -1, 0, 1, 2}));
}

} // namespace

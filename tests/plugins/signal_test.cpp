// Oscillators, operators and processors against their mathematics.

#include "tests/plugins/fixture.h"

#include <iterator>
#include <numeric>

namespace test {
namespace {

using testing::Each;

// The bound 1e-5 is -100 dB. Over five seconds a small error in the phase step would add up and
// pass it. Both frequencies are exact as floats, so the expected sine has the very same one.
TEST_F(Units, SineStaysWithinMinus100DecibelsForSeconds)
{
    for (const double freq : {441.125, -9000.5}) {
        for (const CalcRate rate : {kControlRate, kAudioRate}) {
            play({ar("Sine", {control("freq", float(freq), rate), control("phase", 1, rate)})});
            EXPECT_LT(
                errorOf(listen(240000), [&](double i) { return std::sin(1 + turn * freq * i / sampleRate); }),
                1e-5);
        }
    }
    // At control rate one value lasts a whole block, so the expected sine is taken at the block's
    // first sample: at 64 for samples 64 to 127.
    play({kr("Sine", {5, 0})});
    EXPECT_LT(
        errorOf(listen(9600),
                [](double i) { return std::sin(turn * 5 * (i - std::fmod(i, blockSize)) / sampleRate); }),
        1e-5);
}

TEST_F(Units, SawHasItsHarmonicsAndLittleAliasing)
{
    play({ar("Saw", {1100})});
    const auto samples = listen(48000);
    EXPECT_LE(peak(samples), 1);
    // A saw from -1 to 1 has harmonic n at 2 / (pi n), about 0.637 for the first.
    for (const int harmonic : {1, 2, 3})
        EXPECT_NEAR(amplitudeAt(samples, sampleRate, 1100 * harmonic), 4 / turn / harmonic, 0.005);
    // The 42nd harmonic folds back to 1800 Hz; a plain ramp has it at 0.015.
    EXPECT_LT(amplitudeAt(samples, sampleRate, 1800), 0.0002);
}

TEST_F(Units, NoiseIsWhite)
{
    play({ar("Noise", {})});
    const auto samples = listen(48000);
    // Values spread evenly over -1 to 1 have this RMS, 0.577. The mean product of neighbours is
    // near 0 if no sample depends on the one before.
    EXPECT_NEAR(rms(samples), 1 / std::sqrt(3), 0.01);
    EXPECT_NEAR(std::inner_product(samples.begin() + 1, samples.end(), samples.begin(), 0.0) / 48000, 0,
                0.01);
}

TEST_F(Units, OperatorsFollowTheLanguageAtEveryRate)
{
    // In a unit, digitValue and bitOr are expected to give 0, and so are the numbers -1 and
    // numBinaryOps, which name no operator. The remainder takes the sign of the divisor: -7 mod 3
    // is 2.
    const struct {
        const char* unit;
        int op;
        std::vector<float> operands;
        float result;
    } cases[] = {
        {"UnaryOp", int(UnaryOp::midicps), {81}, 880}, {"UnaryOp", int(UnaryOp::coin), {1}, 1},
        {"UnaryOp", int(UnaryOp::digitValue), {7}, 0}, {"UnaryOp", -1, {7}, 0},
        {"BinaryOp", int(BinaryOp::sub), {7, 2}, 5},   {"BinaryOp", int(BinaryOp::mod), {-7, 3}, 2},
        {"BinaryOp", int(BinaryOp::less), {1, 2}, 1},  {"BinaryOp", int(BinaryOp::bitOr), {1, 2}, 0},
        {"BinaryOp", numBinaryOps, {1, 2}, 0},         {"MulAdd", 0, {2, 3, 4}, 10},
    };
    for (const auto& [unit, op, operands, result] : cases) {
        for (int rates = 0; rates < 9; ++rates) {
            std::vector<Input> inputs;
            // The size grows with each push, so neighbouring operands differ in rate: for `rates`
            // 5 the unit has rate 2 and its operands 1, 2 and 0.
            for (const float operand : operands)
                inputs.push_back(control("", operand, CalcRate((rates / 3 + inputs.size()) % 3)));
            play({def.unit(unit, CalcRate(rates % 3), inputs, 1, op)});
            EXPECT_THAT(listen(128), Each(testing::FloatEq(result))) << unit << ' ' << op << ' ' << rates;
        }
    }
}

TEST_F(Units, AControlRateFactorIsRampedAcrossTheBlock)
{
    play({binary(BinaryOp::mul, control("", 2, kAudioRate), control("gain", 1))});
    EXPECT_THAT(listen(blockSize), Each(2));
    send("/n_set 1 gain 0.0");
    // Sample 32 is halfway down, at 1, and the second block is 0 throughout.
    EXPECT_LT(errorOf(listen(128), [](double i) { return std::max(0.0, 2 - 2 * i / blockSize); }), 1e-6);
}

TEST_F(Units, LowPassHasTheResponseOfTwoPoles)
{
    // Two poles give a gain of q at the cutoff, 1 far below it and (cutoff / freq) squared far
    // above: 100 against 1000 gives 0.01.
    const struct {
        double freq, cutoff, q, gain;
    } cases[] = {{1000, 1000, 0.7071, 0.7071},   {20, 20, 0.7071, 0.7071},
                 {15000, 15000, 0.7071, 0.7071}, {500, 500, 4, 4},
                 {50, 5000, 0.7071, 1},          {1000, 100, 0.7071, 0.01}};
    for (const auto& [freq, cutoff, q, gain] : cases) {
        for (const CalcRate rate : {kControlRate, kAudioRate}) {
            play({ar("LowPass", {ar("Sine", {freq, 0}), control("cutoff", 3000, rate), q})});
            // The cutoff moves once the filter is already running at 3000 Hz. Half a second then
            // lets it settle before the half second that is measured.
            listen(100);
            server.send(message("/n_set", {1, "cutoff", float(cutoff)}));
            listen(24000);
            EXPECT_NEAR(amplitudeAt(listen(24000), sampleRate, freq) / gain, 1, 0.005)
                << freq << ' ' << cutoff;
        }
    }
}

TEST_F(Units, LowPassIsStableUnderWildModulation)
{
    for (const CalcRate rate : {kControlRate, kAudioRate}) {
        // Noise within -1 to 1 swings the cutoff from -20000 to 40000 Hz, below zero and beyond
        // half the sample rate.
        const Signal cutoff = def.unit("MulAdd", rate, {def.unit("Noise", rate, {}), 30000, 10000});
        play({ar("LowPass", {ar("Noise", {}), cutoff, 10})});
        EXPECT_LT(peak(listen(96000)), 100);
    }
}

TEST_F(Units, DelayInterpolatesAndCanBeCleared)
{
    // A delay of 100.5 samples falls between two samples: output 101 is the sine at 0.5.
    const Signal delayed = ar("Delay", {ar("Sine", {100, 0}), 0.01, 100.5 / sampleRate});
    ar("BusOut", {0, delayed}, 0);
    start();
    const std::string clear = message("/u_cmd", {1, delayed.unit, "clear"});
    server.send(clear); // before the constructor
    EXPECT_LT(errorOf(listen(1280),
                      [](double i) { return i < 101 ? 0 : std::sin(turn * 100 * (i - 100.5) / sampleRate); }),
              1e-4);
    server.send(clear);
    const auto samples = listen(128);
    // Sample 100 after the clear already mixes in half of the first new input, so silence is
    // expected for samples 0 to 99.
    EXPECT_EQ(peak(std::span(samples).first(100)), 0);
    EXPECT_GT(peak(samples), 0.1);
}

TEST_F(Units, PanKeepsThePower)
{
    for (const float position : {-3.0f, -1.0f, 0.0f, 0.5f, 1.0f}) {
        const Signal both = ar("Pan", {control("", 1, kAudioRate), position}, 2);
        play({both[0], both[1]});
        const Channels sound = server.render(blockSize);
        // The angle runs from 0 at position -1 to a quarter turn at 1, and the squares of its
        // cosine and sine add up to 1. Position 0 gives 0.707 on both sides, and -3 counts as -1.
        const double angle = (std::max(position, -1.0f) + 1) * turn / 8;
        EXPECT_THAT(sound[0], Each(testing::FloatNear(float(std::cos(angle)), 1e-5f)));
        EXPECT_THAT(sound[1], Each(testing::FloatNear(float(std::sin(angle)), 1e-5f)));
    }
}

TEST_F(Units, UnitsRecoverFromInputsThatAreNoNumbers)
{
    server.command("/b_alloc 0 64 1");
    server.command("/b_gen 0 wavetable 1.0");
    for (const CalcRate rate : {kControlRate, kAudioRate}) {
        for (const float poison : {NAN, INFINITY, -1e30f}) {
            for (int which = 0; which < 7; ++which) {
                // play() ends the definition, so each round builds a new one. It holds all seven
                // units, of which one is heard.
                const Signal x = control("x", 440, rate);
                const Signal tone = ar("Sine", {300, 0});
                const Signal choices[] = {ar("Sine", {x, x}),
                                          ar("Saw", {x}),
                                          ar("Table", {0, x}),
                                          ar("LowPass", {binary(BinaryOp::mul, tone, x), x, x}),
                                          ar("Delay", {binary(BinaryOp::mul, tone, x), 0.001, x}),
                                          ar("Pan", {tone, x}, 2)[1],
                                          ar("Play", {0, x, 1, 0})};
                play({choices[which]});
                listen(128);
                server.perform(message("/n_set", {1, "x", poison}));
                server.command("/n_set 1 x 440.0");
                // A unit that kept the bad value in its state would go on with NaN or silence
                // although x is back at 440.
                const double level = peak(listen(640));
                EXPECT_TRUE(std::isfinite(level) && level > 0.1) << which << ' ' << poison << ' ' << level;
            }
        }
    }
}

TEST_F(Units, EveryUnitOfAnyShapeIsHarmlessAndAWrongOneSilent)
{
    // Drops what was printed before, so that only the answer to the next command is read as names.
    takePrinted();
    EXPECT_THAT(server.command("/cmd units"), testing::ElementsAre("/done units"));
    std::istringstream printed(takePrinted());
    const std::vector<std::string> names{std::istream_iterator<std::string>(printed), {}};
    EXPECT_EQ(names.size(), 22);
    // None of these names a bus or a buffer, so nothing may be heard.
    const float wild[] = {NAN, -1e9f, 1e9f, INFINITY};
    for (const std::string& name : names) {
        for (const CalcRate rate : {kScalarRate, kControlRate, kAudioRate}) {
            // Each name makes 3 * 8 * 3 = 72 units in one synth. Adding `inputs` to the index
            // shifts the values from list to list: three inputs get INFINITY, NAN and -1e9.
            for (int inputs = 0; inputs <= 7; ++inputs) {
                std::vector<Input> values;
                for (int input = 0; input < inputs; ++input)
                    values.push_back(wild[(input + inputs) % std::size(wild)]);
                for (int outputs = 0; outputs <= 2; ++outputs)
                    def.unit(name, rate, values, outputs, 5);
            }
        }
        start();
        EXPECT_THAT(listen(128), Each(0)) << name;
    }
    // A Sine with a third input and a Saw at scalar rate have the wrong shape and must be silent.
    play({ar("Sine", {440, 1, 1}), def.unit("Saw", kScalarRate, {440})});
    EXPECT_THAT(server.render(128), Each(Each(0)));
}

} // namespace
} // namespace test

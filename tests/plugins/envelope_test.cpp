/*
 * Plays envelopes and holds their samples against known levels, envelopeLevel() or a function of
 * the sample index. An envelope is a flat list of inputs: gate, done action, first level, number
 * of segments, the segment to hold after (-1 for none) and a 0, then level, seconds, curve and
 * bend for each segment. Successive listen() calls go on where the last one ended, and with
 * freeSynth as the action isPlaying() tells whether the envelope is over.
 */
#include "foundation/numbers/envelope_curve.h"
#include "tests/plugins/fixture.h"

namespace test {
namespace {

using testing::Each;

constexpr double linear = int(EnvelopeCurve::linear), freeSynth = 2;

TEST_F(Units, EnvelopeCurvesHaveTheirShapes)
{
    using enum EnvelopeCurve;
    // Each goes from `begin` to 16 in 400 samples, and `quarter` is the level at sample 100.
    // Exponential from 1 gives 16 to the power of 1/4, which is 2; from 0, where there is no
    // ratio, 4 is expected, as on a straight line. Squared moves the root from 1 to 4, and 1.75
    // squared is 3.0625.
    const struct {
        EnvelopeCurve curve;
        double begin, quarter;
    } cases[] = {{step, 1, 16},           {EnvelopeCurve::linear, 1, 4.75},
                 {exponential, 1, 2},     {exponential, 0, 4},
                 {sine, 1, 3.1967},       {welch, 1, 6.7403},
                 {curvature, 1, 10.6587}, {squared, 1, 3.0625},
                 {cubed, 1, 2.6278}};
    for (const auto& [curve, begin, quarter] : cases) {
        play({ar("Envelope", {1, 0, begin, 1, -1, 0, 16, 400 / sampleRate, double(curve), -4})});
        const auto samples = listen(512);
        EXPECT_NEAR(samples[100], quarter, 1e-3) << int(curve);
        EXPECT_THAT(std::span(samples).subspan(401), Each(16));
    }
}

// A segment goes on from sample to sample without the formula, and must not stray from it: over ten
// seconds, from a start between two samples, each sample is the formula's to float precision.
TEST_F(Units, LongSegmentsFollowTheirFormulaToFloatPrecision)
{
    using Curve = EnvelopeCurve;
    constexpr double start = 100.5, length = 10 * sampleRate;
    const struct {
        Curve curve;
        double bend, begin, end;
    } cases[] = {{Curve::linear, 0, 0.25, 1},       {Curve::exponential, 0, 0.001, 1},
                 {Curve::exponential, 0, 1, 0.001}, {Curve::curvature, -4, 1, 0},
                 {Curve::curvature, 4, -0.5, 1},    {Curve::curvature, -30, 0, 1}};
    for (const auto& [curve, bend, begin, end] : cases) {
        play({ar("Envelope", {1, 0, begin, 2, -1, 0,                //
                              begin, start / sampleRate, linear, 0, //
                              end, length / sampleRate, double(curve), bend})});
        const std::vector<float> samples = listen(size_t(start + length));
        double worst = 0;
        // Sample 101 is the first inside the segment, half a sample after its start.
        for (size_t i = size_t(start) + 1; i < samples.size(); ++i) {
            const double expected = envelopeLevel(curve, bend, begin, end, (double(i) - start) / length);
            worst = std::max(worst, std::abs(samples[i] - expected));
        }
        // Floats just below 1 lie 6e-8 apart, so this allows about three steps.
        EXPECT_LT(worst, 2e-7) << int(curve) << " with " << bend;
    }
}

TEST_F(Units, AControlRateEnvelopeShapesASignalWithoutDelay)
{
    // The envelope announces 99 segments but lists two, and must end after those.
    const Signal level = kr("Envelope", {1, freeSynth, 0, 99, -1, 0,     //
                                         1, 128 / sampleRate, linear, 0, //
                                         0, 255.99 / sampleRate, linear, 0});
    play({binary(BinaryOp::mul, control("", 1, kAudioRate), level)});
    // Up to 1 at sample 128 and down to 0 at 384. A level one block late would give 0 instead of
    // 0.5 at sample 64.
    const auto triangle = [](double i) { return std::max(0.0, std::min(i / 128, 1.5 - i / 256)); };
    EXPECT_LT(errorOf(listen(512), triangle), 1e-4);
    EXPECT_FALSE(isPlaying());
}

TEST_F(Units, AnEnvelopeWaitsForItsGateHoldsAndReleasesFromWhereItIs)
{
    const auto playGated = [&] {
        play({ar("Envelope", {control("gate", 0), freeSynth, 0, 2, 1, 0, //
                              1, 128 / sampleRate, linear, 0,            //
                              0, 128 / sampleRate, linear, 0})});
        EXPECT_THAT(listen(256), Each(0));
        send("/n_set 1 gate 1");
    };
    // After 6400 samples the envelope has long been holding 1; after 64 it is halfway up its rise
    // of 128, and the fall must start from 0.5.
    for (const auto& [frames, level] : {std::pair{6400, 1.0}, std::pair{64, 0.5}}) {
        playGated();
        EXPECT_NEAR(listen(frames).back(), level, 0.01);
        EXPECT_TRUE(isPlaying());
        send("/n_set 1 gate 0");
        EXPECT_LT(
            errorOf(listen(256), [level = level](double i) { return level * std::max(0.0, 1 - i / 128); }),
            1e-5);
        EXPECT_FALSE(isPlaying());
    }
}

} // namespace
} // namespace test

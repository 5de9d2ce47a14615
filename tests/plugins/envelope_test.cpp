#include "foundation/numbers/envelope_curve.h"
#include "tests/plugins/fixture.h"

namespace test {
namespace {

using testing::Each;

constexpr double linear = int(EnvelopeCurve::linear), freeSynth = 2;

TEST_F(Units, EnvelopeCurvesHaveTheirShapes)
{
    using enum EnvelopeCurve;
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

TEST_F(Units, AControlRateEnvelopeShapesASignalWithoutDelay)
{
    const Signal level = kr("Envelope", {1, freeSynth, 0, 99, -1, 0,     //
                                         1, 128 / sampleRate, linear, 0, //
                                         0, 255.99 / sampleRate, linear, 0});
    play({binary(BinaryOp::mul, control("", 1, kAudioRate), level)});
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

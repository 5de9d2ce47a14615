/*
 * Tests the timing and buffering of audio with made-up periods and clocks, without a device. A
 * probe client writes what it is given into the outputs, so that one comparison of whole buffers
 * shows lost, repeated or late samples. The timeline and the choice of channels are tested by
 * their results alone.
 */
#include "platform/audio/audio_backend.h"
#include "platform/audio/reblocker.h"
#include "platform/audio/steady_timeline.h"

#include <gmock/gmock.h>
#include <numeric>

namespace {

constexpr int kCycleFrames = 64;

// Adds its input to its first output and its sample clock to its second.
struct Probe : AudioClient {
    void process(const AudioCycle& cycle) override
    {
        EXPECT_EQ(cycle.frames, kCycleFrames);
        // At the test's rate of 1000 frames a second, a frame lasts 1,000,000 nanoseconds.
        EXPECT_NEAR(cycle.hostNanos, cycle.sampleTime * 1'000'000, 1);
        for (int i = 0; i < cycle.frames; ++i) {
            // Adding shows whether the outputs were silenced first: the test's buffers start at
            // -1.
            cycle.outputs[0][i] += cycle.inputs[0][i];
            cycle.outputs[1][i] += float(cycle.sampleTime + i);
        }
    }
    void deviceLost() override {}
};

TEST(Reblocker, GivesWholeSilentTimedCyclesWhateverThePeriods)
{
    // Periods that are multiples of 64 need no delay; the others delay the input by one cycle, so
    // that echo[100] is 36.
    for (const auto& [periods, inputDelay] :
         {std::pair{std::vector{64, 256, 128}, 0}, {{100, 7, 128, 1, 300}, kCycleFrames}}) {
        const int total = std::reduce(periods.begin(), periods.end());
        std::vector<float> ramp(total), echo(total, -1), clock(total, -1);
        std::iota(ramp.begin(), ramp.end(), 0);

        Probe probe;
        Reblocker reblocker(
            {.inputChannels = 1, .outputChannels = 2, .sampleRate = 1000, .frames = kCycleFrames}, probe);
        int position = 0;
        for (const int frames : periods) {
            const float* inputs[] = {&ramp[position]};
            float* outputs[] = {&echo[position], &clock[position]};
            reblocker.process({inputs, outputs, frames, uint64_t(position) * 1'000'000});
            position += frames;
        }
        EXPECT_EQ(clock, ramp);
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(echo[i], std::max(0, i - inputDelay));
    }
}

TEST(SteadyTimeline, IgnoresBurstsAndFollowsDriftAndGaps)
{
    constexpr double kPeriod = 0.01, kTruePeriod = kPeriod * 1.0002;
    SteadyTimeline timeline;
    double last = timeline.next(0, 4 * kPeriod, kPeriod);
    for (int cycle = 1; cycle <= 30000; ++cycle) {
        // Four cycles in a row share one time, as in a burst.
        const double stamp = timeline.next((cycle - cycle % 4) * kTruePeriod, 4 * kPeriod, kPeriod);
        ASSERT_NEAR(stamp - last, kPeriod, kPeriod / 400);
        last = stamp;
    }
    // Keeping to the nominal period would end 0.06 too early, six times the tolerance.
    EXPECT_NEAR(last, 30002.5 * kTruePeriod, kPeriod);
    EXPECT_EQ(timeline.next(last + 0.1, 0, kPeriod), last + 0.1);
}

TEST(AudioChannels, DisabledChannelsAreLeftOut)
{
    // Channel 0 is switched off; those past the end of the string count as enabled.
    EXPECT_THAT(channelsInUse({.enabled = "010", .channels = 3}, 8), testing::ElementsAre(1, 3, 4));
    EXPECT_THAT(channelsInUse({.channels = 8}, 2), testing::ElementsAre(0, 1));
}

} // namespace

#include "platform/desktop/movies/movie_player.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sound.h"

#include <future>
#include <gtest/gtest.h>
#include <utility>

namespace {

// 500 Hz on the left and 800 Hz on the right, at another rate than the device's.
Movie makeTones()
{
    const std::string path = test::scratchPath("tones.mkv");
    test::run({"ffmpeg", "-y", "-f", "lavfi", "-i",
               "aevalsrc=sin(2*PI*500*t)/2|sin(2*PI*800*t)/2:s=44100:d=6", "-c:a", "flac", path});
    return Movie::open(path).value();
}

test::Sound listenTo(MoviePlayer& player)
{
    auto recording = std::async([] { return test::recordJack({"Quzari:out_1", "Quzari:out_2"}, 1); });
    double last = test::monotonicSeconds();
    while (recording.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const double now = test::monotonicSeconds();
        player.advance(now - std::exchange(last, now));
    }
    return recording.get();
}

} // namespace

TEST(MovieSound, ReadsWithoutGapsForwardsAndIsThereBackwards)
{
    constexpr int sampleRate = 48000;
    const Movie movie = makeTones();
    std::vector<float> forwards, backwards;
    for (int i = sampleRate / 10; i < 5 * sampleRate; ++i)
        forwards.push_back(movie.soundAt(double(i) * movieTimeScale / sampleRate, sampleRate)[0]);
    for (int i = 5 * sampleRate; i > 0; --i)
        backwards.push_back(movie.soundAt(double(i) * movieTimeScale / sampleRate, sampleRate)[1]);
    EXPECT_NEAR(test::amplitudeAt(forwards, sampleRate, 500), 0.5, 0.005);
    EXPECT_NEAR(test::pitch(backwards, sampleRate), 800, 2);
    EXPECT_NEAR(test::rms(backwards), 0.5 / std::sqrt(2), 0.005);
}

TEST(MovieSound, ReachesTheOutputAtTheRateAndVolume)
{
    MoviePlayer player;
    player.setMovie(makeTones());
    player.setLoopMode(LoopMode::loop);
    player.setRate(2);
    player.setVolume(0.5);
    player.start();
    const test::Sound sound = listenTo(player);
    EXPECT_NEAR(test::pitch(sound.channels[0], sound.sampleRate), 1000, 5);
    EXPECT_NEAR(test::pitch(sound.channels[1], sound.sampleRate), 1600, 5);
    EXPECT_NEAR(test::peak(sound.channels[0]), 0.25, 0.04);

    player.setMuted(true);
    const std::vector<float> muted = listenTo(player).channels[0];
    EXPECT_EQ(test::peak(std::span(muted).subspan(muted.size() / 2)), 0);
}

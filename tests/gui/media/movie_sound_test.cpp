#include "platform/desktop/movies/movie_player.h"
#include "platform/desktop/movies/movie_widget.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/qt_application.h"
#include "tests/support/sound.h"
#include "tests/support/timed_recorder.h"
#include "tests/support/wait.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

// 500 Hz on the left and 800 Hz on the right, at another rate than the device's.
Movie makeTones()
{
    const std::string path = test::scratchPath("tones.mkv");
    test::run({"ffmpeg", "-y", "-f", "lavfi", "-i",
               "aevalsrc=sin(2*PI*500*t)/2|sin(2*PI*800*t)/2:s=44100:d=6", "-c:a", "flac", path});
    return Movie::open(path).value();
}

double median(std::span<const double> values)
{
    std::vector<double> sorted(values.begin(), values.end());
    std::ranges::sort(sorted);
    return sorted[sorted.size() / 2];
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

// The picture and the sound of a movie that plays in a widget, as the widget shows it and JACK hears it: the
// time from each flash to its beep must stay the same, whichever clock each is read on. Each flash lasts
// a tenth of a second, so that the widget is seen to show it.
TEST(MovieSound, ThePictureKeepsToTheSoundThatIsHeard)
{
    constexpr int seconds = 10;
    test::qtApplication();
    const std::tuple<const char*, std::vector<std::string>> files[] = {
        {"flashes30.mp4", {"-r", "30", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"flashes25.webm", {"-r", "25", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}},
    };
    for (const auto& [name, codecs] : files) {
        const std::string path = test::scratchPath(name);
        std::vector<std::string> command = {
            "ffmpeg",
            "-v",
            "error",
            "-f",
            "lavfi",
            "-i",
            "color=black:s=32x16:d=" + std::to_string(seconds + 2)
                + ",drawbox=c=white:t=fill:enable='lt(mod(t,1),0.1)'",
            "-f",
            "lavfi",
            "-i",
            "aevalsrc='if(lt(mod(t,1),0.05),0.5*sin(2*PI*1000*t),0)':s=48000:d="
                + std::to_string(seconds + 2)};
        command.insert(command.end(), codecs.begin(), codecs.end());
        command.push_back(path);
        const test::Outcome made = test::run(command);
        ASSERT_EQ(made.status, 0) << made.output;

        MovieWidget widget;
        widget.resize(32, 48);
        widget.player().setMovie(Movie::open(path).value());
        widget.player().start();
        // The beeps are timed by the cycles that carried them, which a late driver does not move.
        test::TimedRecorder recorder("Quzari:out_1", seconds);
        ASSERT_TRUE(test::waitUntil([&] { return recorder.connect(); })) << name;
        std::vector<double> flashes;
        bool wasWhite = false;
        while (!recorder.isFull()) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            const bool isWhite = qGray(widget.grab().toImage().pixel(16, 8)) > 128;
            if (isWhite && !wasWhite)
                flashes.push_back(test::monotonicSeconds());
            wasWhite = isWhite;
        }
        std::vector<double> beeps;
        for (const double onset : test::onsets(recorder.samples(), size_t(recorder.sampleRate() / 10)))
            beeps.push_back(recorder.timeOf(onset));
        widget.player().stop();

        // Each flash with the beep of its second; the first or last of either may have been missed.
        ASSERT_GE(beeps.size(), size_t(seconds - 2)) << name;
        ASSERT_GE(flashes.size(), size_t(seconds - 2)) << name;
        std::vector<double> gaps;
        for (const double flash : flashes) {
            const double sinceStart = flash - flashes.front();
            const auto distance = [&](double beep) { return std::abs(beep - beeps.front() - sinceStart); };
            const auto nearest = std::ranges::min_element(beeps, {}, distance);
            if (distance(*nearest) < 0.5)
                gaps.push_back(flash - *nearest);
        }
        ASSERT_GE(gaps.size(), size_t(seconds - 2)) << name;
        // The picture runs on its own until the sound is first heard. A busy machine may hold this loop up,
        // so that it sees a flash late, or move the sound by a frame or two in a dropout; a drift moves every
        // gap after it. So the gaps of the later half keep those of the earlier one: a drift of a thirtieth
        // a second, as there was, parts them by a sixth of a second.
        const std::span steady = std::span(gaps).subspan(1);
        const size_t half = steady.size() / 2;
        const double drift = median(steady.subspan(half)) - median(steady.first(half));
        EXPECT_LT(std::abs(drift), 0.1) << name << ": the flashes drift from the beeps by " << drift << " s";
        const double typical = median(steady);
        const auto near =
            std::ranges::count_if(steady, [&](double gap) { return std::abs(gap - typical) < 0.1; });
        EXPECT_GE(near * 4, std::ssize(steady) * 3)
            << name << ": the flashes keep no steady distance from the beeps";
    }
}

// A picture that has come away from the sound, as when the sound stalls while the picture goes on, goes back
// to the sound that is heard. At its start it waits until the sound is first heard, but not after that.
TEST(MovieSound, ThePictureStartsWithItsSoundAndComesBackToItAfterAStall)
{
    MoviePlayer player;
    player.setMovie(makeTones());
    player.start();
    // The sound is fed from the first step on, so nothing of it goes by before the recorder hears it.
    test::TimedRecorder recorder("Quzari:out_1", 0.25);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.connect(); }));
    double last = test::monotonicSeconds();
    const auto playFor = [&](double seconds) {
        for (const double end = last + seconds; last < end;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const double now = test::monotonicSeconds();
            player.advance(now - std::exchange(last, now));
        }
    };
    const auto shown = [&] { return secondsOf(double(player.time())); };

    // The first frame is heard the device's latency after the cycle that carries it begins. On a busy
    // machine that cycle may have begun well before the step that fed it. A callback that runs late may be
    // told the times of the cycle after its own, so either clock of the sound may be a period out.
    playFor(0.5);
    const double atHalf = shown(), jackAtHalf = last + test::TimedRecorder::now() - test::monotonicSeconds();
    ASSERT_TRUE(test::waitUntil([&] { return recorder.isFull(); }));
    const auto sounding = std::ranges::find_if(recorder.samples(), [](float sample) { return sample != 0; });
    ASSERT_NE(sounding, recorder.samples().end());
    // The first frame of the tones is silent, the second is not.
    const double firstFrame =
        recorder.timeOf(double(sounding - recorder.samples().begin())) - 1 / recorder.sampleRate();
    const double heardAtHalf = jackAtHalf - firstFrame - recorder.playbackLatency();
    EXPECT_GT(recorder.playbackLatency(), 0.03);
    constexpr double kPeriod = 1024 / 48000.0; // the test server's
    EXPECT_NEAR(atHalf, heardAtHalf, kPeriod + 0.01)
        << "the picture does not start with the sound that is heard";

    const double before = shown(), from = last;
    player.advance(0.3);
    playFor(0.3);
    EXPECT_NEAR(shown() - before, last - from, 0.1) << "the picture stays ahead of the sound";

    // A rate that changes at every step, as from a slider, starts the sound anew each time: the picture goes
    // on.
    const double steady = shown(), since = last;
    for (const double end = last + 0.3; last < end; player.setRate(1))
        playFor(0.01);
    EXPECT_NEAR(shown() - steady, last - since, 0.1) << "the picture waits for each new sound";
}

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

// The example with every control, in the real program, with a real mouse and real sound.
#include "tests/app/support/real_program.h"
#include "tests/support/sound.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace test;

namespace {

constexpr QRect scopeArea(11, 85, 383, 118);

bool soundsAt(double frequency)
{
    const Sound sound = recordJack({"Quzari:out_1"}, 1);
    return std::abs(pitch(sound.channels[0], sound.sampleRate) / frequency - 1) < 0.02;
}

// How often the trace passes through a row above the scope's middle.
int countCrossings(const std::string& window)
{
    run({"xwd", "-id", window, "-out", scratchPath("window.xwd")});
    run({"ffmpeg", "-y", "-i", scratchPath("window.xwd"), scratchPath("window.png")});
    const QImage scope = QImage(QString::fromStdString(scratchPath("window.png"))).copy(scopeArea);
    const auto isLit = [&](int x) { return qRed(scope.pixel(x, scope.height() * 2 / 5)) > 100; };
    int count = 0;
    for (int x = 1; x < scope.width(); ++x)
        count += isLit(x) && !isLit(x - 1);
    return count;
}

// The scope holds 1024 frames at 48 kHz, and a period passes through the row twice.
bool scopeShows(const std::string& window, double frequency)
{
    return std::abs(countCrossings(window) - 2 * frequency * 1024 / 48000) <= 2;
}

} // namespace

TEST(ControlsExample, TheSliderChangesThePitchAndTheScopeFollows)
{
    Process program({binPath("quzari"), binPath("examples/views/controls.qz")});
    ASSERT_TRUE(activateWindow("^controls.qz")) << program.output();
    pressKeys("ctrl+a");
    pressKeys("shift+Return");
    ASSERT_TRUE(activateWindow("^Controls($| )")) << program.output();
    const std::string window = std::to_string(std::stoul(xdotool({"getactivewindow"}).output));
    EXPECT_TRUE(waitUntil([] { return soundsAt(220); }));
    EXPECT_TRUE(waitUntil([&] { return scopeShows(window, 220); }));

    xdotool({"mousemove", "--window", window, "240", "42", "mousedown", "1", "mousemove", "--window", window,
             "461", "42", "mouseup", "1"});
    EXPECT_TRUE(waitUntil([] { return soundsAt(440); }));
    EXPECT_TRUE(waitUntil([&] { return scopeShows(window, 440); }));
    EXPECT_EQ(program.stop(SIGTERM).status, 0) << program.output();
}

/*
 * Plays, seeks and edits a generated clip in a movie view, and tells the frame on show by its
 * gray. The scripts call the view m; SetUp makes it, and load gives it a fresh clip. Tests steer
 * it by script or by mouse clicks on its track, then compare the time it reports or the frame that
 * frameAfter reads from a pixel. The arithmetic of looping and turning is tested on a Playhead
 * alone, without a window.
 */
#include "platform/desktop/movies/playhead.h"
#include "tests/gui/media/shown_window.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

// The filter in makeClip multiplies by the same 6, and the two must change together. The last
// frame, 39, has gray 234, so all forty fit into a byte.
constexpr int grayPerFrame = 6;

// Four seconds at ten frames a second, each a lighter gray than the last. Most are no key frames.
std::string makeClip(const std::string& name)
{
    const std::string path = test::scratchPath(name);
    // The low quantizer keeps the grays close to those drawn, and B-frames make the stored order
    // differ from the shown one. The extension of the name picks the container.
    const test::Outcome outcome =
        test::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                   "color=s=32x16:r=10:d=4,format=gbrp,geq=r=N*6:g=N*6:b=N*6", "-c:v", "libx264", "-qp", "1",
                   "-g", "7", "-bf", "2", "-pix_fmt", "yuv420p", path});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    return path;
}

} // namespace

class MovieView : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        run("m = QZMovieView(w, Rect(0, 0, 258, 66))");
    }

    void load(const std::string& name = "clip.mov") { run("m.path = \"" + makeClip(name) + "\""); }

    int frameAfter(const std::string& code)
    {
        run(code);
        // Half a step is added so that the division rounds: grays 207 to 212 all count as frame
        // 35, whose exact gray is 210.
        return (colorAt(20, 20).green() + grayPerFrame / 2) / grayPerFrame;
    }

    static QWidget& widget() { return *host().childAt(1, 1); }

    // The track is 200 pixels long.
    static void clickTrack(double share, Qt::KeyboardModifiers modifiers = {})
    {
        // A share of 0.25 is x = 71, which is second 1 of the four-second clip.
        const QPointF where(21 + 200 * share, 58);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, where, where, Qt::LeftButton, Qt::LeftButton, modifiers);
            QCoreApplication::sendEvent(&widget(), &event);
        }
    }
};

TEST_F(MovieView, SeeksAndStepsToTheExactFrameInAnyContainer)
{
    // The steps build on each other, so their order matters. A time within a frame shows that
    // frame, as 3.55 shows frame 35, and stepping past either end stays there.
    const std::pair<const char*, int> steps[] = {
        {"m.stepBack", 0},      {"m.stepForward", 1}, {"m.time = 3.55", 35}, {"m.stepBack", 34},
        {"m.time = 0.69", 6},   {"m.stepForward", 7}, {"m.gotoEnd", 39},     {"m.stepForward", 39},
        {"m.gotoBeginning", 0}, {"m.time = 1.5", 15}};
    for (const char* name : {"clip.mov", "clip.mkv", "clip.ts"}) {
        load(name);
        for (const auto& [code, frame] : steps)
            EXPECT_EQ(frameAfter(code), frame) << name << ": " << code;
        EXPECT_EQ(evaluate("m.time"), "1.5");
    }
}

TEST_F(MovieView, PlaysToItsEndInEitherDirection)
{
    load();
    run("m.rate_(20).start");
    EXPECT_TRUE(runUntil([&] { return evaluate("m.time") == "4"; }));
    run("m.rate_(-20).start");
    EXPECT_TRUE(runUntil([&] { return evaluate("m.time") == "0"; }));

    // The click and the shift-click select seconds 1 to 2.
    clickTrack(0.25);
    clickTrack(0.5, Qt::ShiftModifier);
    run("m.rate_(5).loopMode_(\\loop).playsSelectionOnly_(true).start");
    double last = 0;
    EXPECT_TRUE(runUntil([&] {
        const double time = std::stod(evaluate("m.time"));
        EXPECT_TRUE(time >= 1 && time <= 2) << time;
        // A time below the previous one means that playing has wrapped round to the start of the
        // selection.
        return time < std::exchange(last, time);
    }));
}

TEST(Playhead, TurnsOrWrapsAtTheEndsOfItsRange)
{
    // A second at rate 1 is 600 units. Looping for 2.25 seconds goes from 900 to 2250, which wraps
    // to 1050. At rate 2, 0.875 seconds cover 1050 units: 300 up to 1200, 600 down to 600 and 150
    // up again, to 750.
    const std::tuple<LoopMode, double, double, double, double> cases[] = {
        // rate, seconds; then the time and the velocity
        {LoopMode::once, 1, 2, 1200, 1},
        {LoopMode::loop, 1, 2.25, 1050, 1},
        {LoopMode::loop, -1, 0.75, 1050, -1},
        {LoopMode::backAndForth, 1, 0.75, 1050, -1},
        {LoopMode::backAndForth, 2, 0.875, 750, 2},
        {LoopMode::backAndForth, -1, 0.75, 750, 1}};
    for (const auto& [mode, rate, seconds, time, velocity] : cases) {
        Playhead playhead{.time = 900, .rate = rate, .loopMode = mode, .range{600, 1200}};
        EXPECT_EQ(playhead.advance(seconds), mode != LoopMode::once);
        EXPECT_EQ(playhead.time, time);
        EXPECT_EQ(playhead.velocity(), velocity);
    }
}

TEST_F(MovieView, CutsAndPastesTheSelection)
{
    load();
    clickTrack(0.25);
    clickTrack(0.5, Qt::ShiftModifier);
    // While the view is not editable, clearing leaves all four seconds.
    EXPECT_EQ(evaluate("m.editable_(false).clearSelection.gotoEnd.time"), "4");
    // Frames 10 to 19 go, so frame 20 now follows frame 9.
    EXPECT_EQ(frameAfter("m.editable_(true).cutSelection"), 20);
    EXPECT_EQ(frameAfter("m.stepBack"), 9);
    EXPECT_EQ(evaluate("m.gotoEnd.time"), "3");
    // Each paste leaves the playhead behind the piece it put in, so the second lands after the
    // first and a step back shows frame 19.
    EXPECT_EQ(frameAfter("m.gotoBeginning.paste.paste.stepBack"), 19);
    EXPECT_EQ(frameAfter("m.stepForward"), 0);
    EXPECT_EQ(evaluate("m.gotoEnd.time"), "5");
}

TEST_F(MovieView, KeepsItsMovieWhenAnotherCannotBeOpened)
{
    EXPECT_EQ(evaluate("m.time_(2).start.stepForward.stepBack.time"), "0");
    load();
    const std::string clip = test::scratchPath("clip.mov"), damaged = test::scratchPath("damaged.mov");
    const std::string noise = test::scratchPath("noise.mov"), folder = test::scratchPath();
    test::writeFile(damaged, test::readFile(clip).substr(0, 100));
    std::string bytes(5000, 0);
    // Computed rather than random, so the noise is the same on every run.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 2654435761u >> 13);
    test::writeFile(noise, bytes);
    // FFmpeg reads a leading concat: as a protocol; here it must count as part of a file name.
    const std::pair<std::string, std::string> cases[] = {
        {damaged, "'" + damaged + "' is not a movie, or it is damaged."},
        {noise, "'" + noise + "' is not a movie, or it is damaged."},
        {"concat:" + clip, "There is no file 'concat:" + clip + "'."},
        {folder, "'" + folder + "' is not a file."},
        {clip + ".missing", "There is no file '" + clip + ".missing'."},
    };
    for (const auto& [path, message] : cases) {
        EXPECT_EQ(failureOf("m.path = \"" + path + "\""), 5000) << path;
        EXPECT_EQ(evaluate("try { m.path = \"" + path + "\" } { |e| e.message }"),
                  "Primitive '_QZView_SetProperty' failed: " + message);
    }
    EXPECT_EQ(failureOf("m.path = \\symbol"), 5002);
    // The clip has outlived the failures, and after a time that is not a number a huge one still
    // stops at the last frame.
    EXPECT_EQ(frameAfter("m.time_(0 / 0).time_(1e30)"), 39);
}

TEST_F(MovieView, FollowsItsSizeAndVisibility)
{
    load();
    QWidget& shown = widget();
    // The picture of 32 by 16 doubles to 64 by 32, and the controller adds 16 below.
    EXPECT_EQ(evaluate("m.magnify(2).bounds"), "Rect(0, 0, 64, 48)");
    // Hiding the controller without adjusting keeps the height at 48, so showing it with adjusting
    // adds 16 to that.
    run("m.setProperty(\\showControllerAndAdjustSize, [false]); m.showController(true, true)");
    EXPECT_EQ(shown.size(), QSize(64, 64));
    run("m.bounds = Rect(5, 6, 7, 8); m.visible = false");
    EXPECT_EQ(shown.geometry(), QRect(5, 6, 7, 8));
    EXPECT_TRUE(shown.isHidden());
}

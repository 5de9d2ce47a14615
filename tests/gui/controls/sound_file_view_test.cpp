/*
 * Drives the sound file view with short pieces of language code and simulated mouse and key
 * events, then compares the values it answers or the pixels it draws. The global v holds the view;
 * writeSound leaves a path in p and the opened file in f. State carries over within a test: table
 * rows start from what the rows above them left, so their order matters.
 */
#include "tests/gui/controls/controls_fixture.h"
#include "tests/support/files.h"

namespace {

// It has 100 columns, from x = 1 on, and its middle lies at y = 51.
class SoundFileView : public Control {
protected:
    void SetUp() override
    {
        Control::SetUp();
        make("QZSoundFileView", "0, 0, 102, 102");
        run("v.action = nil");
    }

    // Leaves it open in `f`.
    void writeSound(const std::string& samples, int channels)
    {
        // The samples are interleaved: with two channels, the first two numbers make up the first
        // frame.
        run("p = \"" + test::scratchPath("sound.wav") + "\"; f = SoundFile(numChannels: "
            + std::to_string(channels) + ", sampleRate: 1000); f.openWrite(p); f.write(Signal.newFrom("
            + samples + ")); f.close; f = SoundFile.openRead(p)");
    }
};

TEST_F(SoundFileView, KeepsThePeakOfEachBlock)
{
    writeSound("[-0.75, 0, 0.5, 0.25,  -0.5, 0.125, 0.5, 0,  1, -1]", 2);
    // The numbers after f are the first frame, the count of frames (0 for all the rest) and the
    // block size. For each channel, a block keeps the value furthest from zero: -0.75 and 0.5 give
    // -0.75. Between -0.5 and 0.5 the positive one wins. The fifth frame fills no block of two and
    // is left out of the first row.
    const std::pair<const char*, const char*> reads[] = {
        {"0, 0, 2", "[-0.75, 0.25, 0.5, 0.125]"},
        {"0, 2, 1", "[-0.75, 0, 0.5, 0.25]"},
        {"1, 99, 2", "[0.5, 0.25, 1, -1]"},
        {"99, 0, 64", "[1, -1]"},
        {"0, 0, 64", "[1, -1]"},
    };
    for (const auto& [range, peaks] : reads)
        EXPECT_EQ(evaluate(std::string("v.read(f, ") + range + ").samples"), peaks) << range;

    // The row that closes f comes after those that need it open. The last row also checks that a
    // refused setting leaves the earlier samples in place.
    expectSettings({
        {"readSndFile", "[f, 0, 0, 1, 1000, 5, 1]", "5000"},
        {"readSndFile", "[f, -1, 0, 1, 1000, 5, 2]", "5004"},
        {"readSndFile", "[f, 0, 1, 4, 1000, 5, 2]", "5000"},
        {"readSndFile", "[Point.new, 0, 0, 1, 1000, 5, 2]", "5002"},
        {"readSndFile", "[f, 0, 0]", "5002"},
        {"readSndFile", "[f.close, 0, 0, 1, 1000, 5, 2]", "5000"},
        {"setViewData", "[[1], 0, 0, 1, 1000]", "5000"},
        {"setViewData", "[[1], 1, 0, 0, 1000]", "5000"},
        {"setViewData", "[[], 1, 0, 1, 1000]", "5000", "v.samples", "[1, -1]"},
    });
    EXPECT_EQ(evaluate("v.setSamples([1, 2, 3], 2).samples"), "[1, 2]");
    EXPECT_EQ(evaluate("v.load(p, block: 2).firstFrame_(99).firstFrame"), "4");
}

TEST_F(SoundFileView, DrawsEachStyle)
{
    // The first channel is at 0.5 from frame 200 to 299, and the second always at -1.
    run(R"(v.colors_([Color.red, Color.green]).grid_(nil);
           v.setSamples(Array.fill(400, { |frame| [if (frame.div(100) == 2) { 0.5 } { 0 }, -1] }).flatten, 2))");
    EXPECT_EQ(extentOf(green), (QZRect{1, 101, 100, 1}));
    // Each change adds to those before it. A lane is 50 pixels high with its zero line at y = 26,
    // so 0.5 at a zoom of 0.8 rises 0.5 * 0.8 * 25 = 10 pixels, to y = 16. New bounds fit all 400
    // frames again, 2 to a column, so the 200 frames still in view fill 100 columns.
    const std::pair<const char*, QZRect> looks[] = {
        {"v.yZoom = 0.8", {1, 16, 100, 11}},
        {"v.firstFrame = 200", {1, 16, 50, 11}},
        {"v.setProperty(\\xZoom, 1)", {1, 16, 100, 1}},
        {"v.bounds = Rect(0, 0, 202, 102)", {1, 16, 100, 11}},
        {"v.style = \\overlaid", {1, 31, 100, 21}},
        {"v.xZoom_(0).yZoom_(-0.8)", {1, 71, 200, 1}},
        {"v.xZoom = -1", {}},
        {"v.xZoom_(1).firstFrame_(400)", {}},
        {"v.firstFrame_(0).setProperty(\\style, 3)", {}},
    };
    for (const auto& [change, trace] : looks) {
        run(change);
        EXPECT_EQ(extentOf(red), trace) << change;
    }

    // New bounds set the zoom anew, so xZoom_(1) has to come once more after them.
    run("v.setSamples([-0.5, 0.5]).style_(\\xy).xZoom_(1).yZoom_(1).bounds_(Rect(0, 0, 102, 103)).xZoom_(1)");
    EXPECT_NEAR(extentOf(red).x, 26, 1);
    EXPECT_NEAR(extentOf(red).width, 50, 2);
}

// Ten minutes at 100 frames a second: 600 frames for each of the 100 columns at first.
TEST_F(SoundFileView, ZoomingKeepsTheCursorOrElseTheMiddleInPlace)
{
    const std::string columnOf = "((% - v.firstFrame) / v.framesPerPixel).round(0.01)";
    const auto column = [&](const std::string& frame) {
        std::string code = columnOf;
        return evaluate(code.replace(code.find('%'), 1, frame));
    };
    run("v.setSamples(Array.fill(60000, 0), 1, 100).showsCursor_(true)");
    // x = 31 is column 30, and 30 * 600 = 18000. Each up arrow then halves the frames per pixel,
    // so ten of them divide 600 by 1024.
    click({31, 50});
    EXPECT_EQ(evaluate("v.cursor"), "18000");
    for (int i = 0; i < 10; ++i)
        type(upArrowCharacter);
    EXPECT_EQ(evaluate("v.xZoom * 1024"), "600");
    EXPECT_EQ(column("18000"), "30");
    type(downArrowCharacter);
    EXPECT_EQ(column("18000"), "30");

    // Without a cursor in view, the middle stays.
    run("v.showsCursor_(false).xZoom_(6).firstFrame_(6000)");
    // Frame 6300 is in the middle, 50 columns of 6 frames after 6000. At 0.5 the view must begin
    // 25 frames before it.
    run("v.xZoom = 0.5");
    EXPECT_EQ(evaluate("v.firstFrame"), "6275");
    EXPECT_EQ(column("6300"), "50");
    run("v.showsCursor_(true).cursor_(50).xZoom_(0.25)");
    EXPECT_EQ(column("6300"), "50");
    EXPECT_EQ(evaluate("v.xZoom_(600).firstFrame"), "0"); // never before the first frame
}

TEST_F(SoundFileView, DrawsSelectionsTheGridAndTheCursor)
{
    EXPECT_EQ(pixelAt(50, 20), black); // with a grid, but no sample rate
    EXPECT_EQ(evaluate("v.select(100, 200, 3).selectionTimes(3)"), "[0, 0]");
    // 100 blocks of 10 frames give 10 frames to a column. Selection 3 survives the new samples:
    // from frame 100 on, 200 frames wide, it starts at x = 11 and takes 20 columns. The grid lines
    // lie one second, 400 frames, apart: 50, 450 and 850.
    run(R"(v.setSamples(Array.fill(100, 0), 1, 400, 10).setSelectionColor(Color.red, 3);
           v.gridColor_(Color.green).gridOffset_(50).showsCursor_(true).cursor_(700).cursorColor_(Color.blue))");
    EXPECT_EQ(evaluate("v.selectionTimes(3)"), "[0.25, 0.5]");
    EXPECT_EQ(extentOf(red), (QZRect{11, 1, 20, 100}));
    EXPECT_EQ(extentOf(green), (QZRect{6, 1, 81, 100}));
    EXPECT_EQ(extentOf(blue), (QZRect{69, 1, 1, 100}));

    run("v.firstFrame = 200");
    EXPECT_EQ(extentOf(green), (QZRect{26, 1, 41, 100}));
    run("v.showsWaveform = false");
    EXPECT_EQ(extentOf(red), (QZRect{1, 1, 10, 100}));
    EXPECT_EQ(extentOf(green), QZRect{});
    expectSettings({{"currentSelection", "64", "5004"}, {"selectionSize", "[-1, 5]", "5004"}});
    EXPECT_EQ(get("selectionStart", "64"), "nil");
    EXPECT_EQ(get("selections", "Array.fill(4, { [7, 7] })"), "[[0, 0], [0, 0], [0, 0], [100, 200]]");
}

TEST_F(SoundFileView, TheMouseMakesMovesAndExtendsSelections)
{
    run("v.setSamples(Array.fill(1000, 0)).select(700, 100, 3).endAction_ { [v.currentSelection, v.selection].postln }");
    // One column is 10 frames. A plain drag makes a selection, or moves the one it starts in. With
    // option, the edge nearer to the end of the drag follows it: 900 moves the end of 600 to 700,
    // then 500 moves the start. Shift only makes the selection under the mouse current.
    const struct {
        int modifiers;
        float from, to;
        const char* selection;
    } gestures[] = {
        {0, 11, 31, "[0, [100, 200]]\n"},
        {0, 76, 66, "[3, [600, 100]]\n"},
        {optionModifier, 5, 91, "[3, [600, 300]]\n"},
        {optionModifier, 5, 51, "[3, [500, 400]]\n"},
        {shiftModifier, 21, 41, "[0, [100, 200]]\n"},
    };
    for (const auto& [modifiers, from, to, selection] : gestures) {
        drag({{from, 50}, {to, 50}}, modifiers);
        EXPECT_EQ(posted(), selection);
    }
    run("v.setSelectionEditable(start: false)");
    // With its start fixed, selection 0 keeps 100 and is extended to frame 450. The cursor goes to
    // the frame of the press, 400.
    drag({{41, 50}, {46, 50}});
    EXPECT_EQ(evaluate("v.cursor"), "[0, [100, 350]]\n400");

    host.mouseDown({.where = {21, 50}});
    EXPECT_EQ(host.cursor, Cursor::openHand);
    host.mouseUp({.where = {21, 50}});
    EXPECT_EQ(host.cursor, Cursor::arrow);
}

} // namespace

// What views paint: backgrounds, overlays, text, and the user view's frames.
#include "gui/views/drawing/text.h"
#include "gui/views/tree/view.h"
#include "tests/gui/support/hosted_views.h"

namespace {

// Pixels as 0xRRGGBBAA. Purple is the middle of red and blue: 0.5 * 255 = 127.5, which rounds up
// to 0x80.
constexpr uint32_t clear = 0, black = 0x000000FF, red = 0xFF0000FF, blue = 0x0000FFFF, purple = 0x800080FF;

using ViewDrawing = HostedViews;

TEST_F(ViewDrawing, BackgroundsArePaintedInBands)
{
    // Three bands across 60 columns are 20 wide, so column 30 is in the purple one; down 30 rows
    // they are 10 high, with row 15 in the middle one.
    run("v = QZUserView(t, Rect(0, 0, 60, 30))");
    // At the top left, in the middle, and at the top right and bottom left.
    const std::pair<const char*, std::array<uint32_t, 4>> cases[] = {
        {"Color.blue", {blue, blue, blue, blue}},
        {"nil", {blue, blue, blue, blue}},
        {"Gradient(Color.red, Color.blue, \\h, 3)", {red, purple, blue, red}},
        {"Gradient(Color.red, Color.blue, 1, 3)", {red, purple, blue, red}},
        {"Gradient(Color.red, Color.blue, \\wide, 3)", {red, purple, blue, red}},
        {"Gradient(Color.red, Color.blue, \\narrow, 3)", {red, purple, red, blue}},
        {"Gradient(Color.red, Color.blue, \\other, 3)", {red, purple, red, blue}},
        {"Gradient(Color.red, Color.blue, \\h, 1)", {red, red, red, red}},
        {"Gradient(Color.red, Color.blue, \\h, 0)", {clear, clear, clear, clear}},
        {"HiliteGradient(Color.red, Color.blue, \\h, 5, 0.4)", {red, blue, red, red}},
    };
    // The order matters for nil, which leaves the background as it was: it shows the blue of the
    // case before. An unknown direction such as \other gives the same bands as \narrow, and zero
    // steps paint nothing.
    for (const auto& [background, expected] : cases) {
        run("v.background = " + std::string(background));
        const Bitmap& picture = host.render();
        const std::array found{pixelOf(picture, 0, 0), pixelOf(picture, 30, 15), pixelOf(picture, 59, 0),
                               pixelOf(picture, 0, 29)};
        EXPECT_EQ(found, expected) << background;
    }
}

TEST_F(ViewDrawing, NewerViewsTheFocusRingAndTheVeilLieOnTop)
{
    run(R"(a = QZUserView(t, Rect(10, 10, 20, 20)).background_(Color.red).focusColor_(Color.black).focus;
           b = QZUserView(t, Rect(20, 20, 20, 20)).background_(Color.blue))");
    // Both views cover this point, and `b` is the newer. Column 7 lies outside `a`, which begins
    // at 10, so what shows there is the focus ring.
    EXPECT_EQ(pixelAt(25, 25), blue);
    EXPECT_EQ(pixelAt(7, 15), black);
    run("a.enabled = false; b.visible = false");
    // With `b` hidden, `a` shows through its veil: red mixed half and half with white gives
    // 0xFF8080. Disabling it has also taken the ring away.
    EXPECT_EQ(pixelAt(25, 25), 0xFF8080FFu);
    EXPECT_EQ(pixelAt(7, 15), clear);
}

TEST_F(ViewDrawing, ABevelIsLitFromTheTopLeftUnlessPressed)
{
    for (const bool pressed : {false, true}) {
        Bitmap picture(20, 10);
        {
            // The block ends the drawing before the pixels are read.
            GraphicsContext context(picture.image());
            QDDrawBevelRect(context, {0, 0, 20, 10}, 3, pressed);
        }
        // The edges are 3 wide, so row 2 is in the top edge and column 17 in the right one. The
        // lit edge has a red of 1 and the shaded one 0, and pressing swaps them. The inside stays
        // unpainted.
        EXPECT_EQ(picture.colorAt(10, 2).red, !pressed);
        EXPECT_EQ(picture.colorAt(17, 5).red, pressed);
        EXPECT_EQ(picture.colorAt(10, 5).alpha, 0);
    }
}

TEST_F(ViewDrawing, TextIsAlignedAndClipped)
{
    // The first and the last column with ink.
    const auto inkOf = [](std::string_view text, const char* font, int alignment) {
        Bitmap picture(200, 20);
        {
            GraphicsContext context(picture.image());
            stringDrawInRectAlign(context, text, {50, 0, 100, 20}, {font, 12}, {}, {.horizontal = alignment});
        }
        // Without any ink the pair stays at 200 and -1, so a second value of -1 means that nothing
        // was drawn.
        std::pair ink{200, -1};
        for (int x = 0; x < 200; ++x) {
            for (int y = 0; y < 20; ++y) {
                if (picture.colorAt(x, y).alpha > 0)
                    ink = {std::min(ink.first, x), x};
            }
        }
        return ink;
    };
    EXPECT_NEAR(inkOf("HH", "Helvetica", -1).first, 50, 3);
    EXPECT_NEAR(inkOf("HH", "Helvetica", 1).second, 149, 3);
    // The rectangle covers columns 50 to 149. Ink centred in it has its ends equally far from the
    // middle, so they add up to 50 + 149 = 199.
    EXPECT_NEAR(inkOf("HH", "Helvetica", 0).first + inkOf("HH", "Helvetica", 0).second, 199, 3);
    // The line of underscores is wider than the rectangle, so it fills it from edge to edge and is
    // cut off at both ends.
    EXPECT_EQ(inkOf(std::string(80, '_'), "Helvetica", 0), std::pair(50, 149));
    EXPECT_EQ(inkOf("HH", "No Such Font", 0).second, -1);
}

TEST_F(ViewDrawing, AUserViewDrawsFromItsCornerAndStaysInside)
{
    run(R"(v = QZUserView(t, Rect(100, 50, 20, 20));
           v.drawAction = { Pen.color = Color.red; Pen.fillRect(Rect(5, 5, 100, 100)) })");
    // One picture serves all three checks, because each render draws a frame and the count below
    // must still be 1. The fill starts at 100 + 5, 50 + 5, and the view ends before column 120.
    const Bitmap& picture = host.render();
    EXPECT_EQ(pixelOf(picture, 104, 54), clear);
    EXPECT_EQ(pixelOf(picture, 105, 55), red);
    EXPECT_EQ(pixelOf(picture, 120, 60), clear);
    EXPECT_EQ(evaluate("[v.frame, v.frameRate]"), "[1, 1]");

    run("v.drawingEnabled = false");
    EXPECT_EQ(pixelAt(105, 55), clear);
    // A view whose drawing is off does not count frames.
    EXPECT_EQ(evaluate("v.frame"), "1");

    // Until ten frames are known, most of the span is the time before the first.
    run("v.drawingEnabled_(true).refresh");
    host.render();
    EXPECT_EQ(evaluate("[v.frame, v.frameRate > 0, v.frameRate < 0.001]"), "[2, true, true]");
}

TEST_F(ViewDrawing, AUserViewCanKeepItsFrames)
{
    // Each frame paints one dot in the column of its own number, so the dots in the picture tell
    // which frames are still kept.
    run(R"(v = QZUserView(t, Rect(100, 50, 20, 20)).clearOnRefresh_(false);
           v.drawAction = { Pen.fillRect(Rect(v.frame, 0, 1, 1)) })");
    const auto frames = [this] {
        const Bitmap& picture = host.render();
        std::string shown;
        for (int frame = 1; frame <= 5; ++frame)
            shown += pixelOf(picture, 100 + frame, 50) == black ? '#' : '.';
        return shown;
    };
    EXPECT_EQ(frames(), "#....");
    EXPECT_EQ(frames(), "##...");
    run("v.clearDrawing");
    // Clearing drops the dots but not the count, so the third frame's dot stands alone. A change
    // of size below has the same effect.
    EXPECT_EQ(frames(), "..#..");
    run("v.bounds = Rect(100, 50, 21, 20)");
    EXPECT_EQ(frames(), "...#.");

    // No bitmap of this size can be made. The failure is posted and the render returns.
    run("v.bounds = Rect(0, 0, 1e9, 1e9)");
    host.render();
    EXPECT_EQ(posted(), "Error: Failed creating valid NSBitmapImageRep for QZUserView\n");
}

// Each misdeed runs in a view inside `c`, and `v` is drawn after it. A transform, an alpha or a
// layer left over would spoil the dot at (100, 100); the oval left in the path would be filled
// along with it and reach (105, 105).
TEST_F(ViewDrawing, ADrawingCannotHarmTheViewsAfterIt)
{
    const char* const misdeeds[] = {
        "5.do { Pen.pop; Pen.endLayer }; Pen.translate(50, 50)",
        "Pen.push; Pen.alpha = 0; Pen.beginLayer; Pen.addOval(Rect(0, 0, 300, 300)); nil.noSuchMessage",
        "Pen.beginLayer; Pen.scale(0, 0); this.halt",
        "b.remove; view.remove",
        "c.remove; QZUserView(t).drawAction_ { QZUserView(t) }",
    };
    for (const char* misdeed : misdeeds) {
        run("c = QZCompositeView(t, Rect(0, 0, 200, 200)); QZUserView(c).drawAction_ { |view| "
            + std::string(misdeed) + R"( };
            b = QZUserView(c);
            v = QZUserView(t, Rect(100, 100, 9, 9)).drawAction_ { Pen.addRect(Rect(0, 0, 2, 2)); Pen.fill })");
        const Bitmap& picture = host.render();
        EXPECT_EQ(pixelOf(picture, 100, 100), black) << misdeed;
        EXPECT_EQ(pixelOf(picture, 105, 105), clear) << misdeed;
        // Drops the errors that some of the misdeeds post.
        posted();
        // Some misdeeds remove views themselves, and removing a view twice is an error, so those
        // already gone are left out.
        run("[c, v].reject(_.isRemoved).do(_.remove)");
    }
}

TEST_F(ViewDrawing, AFailingDrawingIsReportedOnce)
{
    run("v = QZUserView(t).drawAction_ { nil.noSuchMessage }");
    host.render();
    EXPECT_NE(posted().find("noSuchMessage"), std::string::npos);
    // The second render must post nothing, or a broken drawing would fill the log at every frame.
    host.render();
    EXPECT_EQ(posted(), "");
}

TEST_F(ViewDrawing, AnAnimatedViewIsRedrawnOnceATick)
{
    // Turning the animation on twice must not enter the view twice, or each tick would damage it
    // twice.
    run("v = QZUserView(t).animate_(true).animate_(true)");
    host.damage.clear();
    doAnimatedViews();
    EXPECT_EQ(host.damage.size(), 1u);
    run("v.animate = false");
    doAnimatedViews();
    // The list was not cleared, so a count that is still 1 means the second tick added nothing.
    EXPECT_EQ(host.damage.size(), 1u);
}

} // namespace

/*
 * Draws into a bitmap of 100 by 100 pixels and reads single pixels back, to pin down the behaviour
 * of paths, strokes, gradients, blending, layers, scopes and text. Each test gets a fresh bitmap
 * and context, and the state that it sets on the context carries on from one drawing to the next
 * unless a restore or a scope undoes it. The sampled points are chosen by geometry, mostly well
 * inside or outside a shape, so that soft edges do not matter.
 */
#include "platform/desktop/graphics/bitmap.h"
#include "platform/desktop/graphics/graphics_context.h"
#include "tests/support/qt_application.h"

#include <cmath>
#include <gmock/gmock.h>
#include <numbers>

namespace {

constexpr QZColor red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, white{1, 1, 1}, black{}, nothing{0, 0, 0, 0};
constexpr QZRect everything{0, 0, 100, 100};

// Compares the four channels, each to within 0.02, and prints the colour found, so that a failure
// shows more than a mismatch.
MATCHER_P(Shows, color, "")
{
    *result_listener << arg.red << ' ' << arg.green << ' ' << arg.blue << ' ' << arg.alpha;
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.02; };
    return near(arg.red, color.red) && near(arg.green, color.green) && near(arg.blue, color.blue)
           && near(arg.alpha, color.alpha);
}

struct Drawing : testing::Test {
    // Must stay above the context, which is built from its image and destroyed before it.
    Bitmap bitmap{100, 100};
    GraphicsContext context{bitmap.image()};

    Drawing() { test::qtApplication(); }
    QZColor at(int x, int y) const { return bitmap.colorAt(x, y); }

    // Tells whether a pixel of the area is not fully transparent. The right and bottom edges are
    // left out, so an area may end at 100.
    bool hasInk(QZRect area) const
    {
        for (int y = int(area.y); y < area.bottom(); ++y) {
            for (int x = int(area.x); x < area.right(); ++x) {
                if (at(x, y).alpha > 0)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(Drawing, APathStaysWhereItWasBuiltAndOutlivesARestore)
{
    context.save();
    context.translate(50, 0);
    context.addRect({0, 0, 30, 30});
    context.addRect({10, 10, 10, 10});
    context.restore();
    // Moves the origin after the path is built: the fill must still land at x from 50 to 80 and y
    // from 0 to 30, with nothing below.
    context.translate(0, 50);
    context.drawPath(PathMode::fill);
    EXPECT_THAT(at(65, 15), Shows(black));
    EXPECT_FALSE(hasInk({0, 40, 100, 60}));

    // The same two rectangles, now with even-odd filling: (15, 65) lies in both and becomes a
    // hole, where the plain fill above covered the inner one. The earlier path must be gone by
    // now.
    context.addRect({0, 0, 30, 30});
    context.addRect({10, 10, 10, 10});
    context.drawPath(PathMode::evenOddFill);
    EXPECT_THAT(at(5, 55), Shows(black));
    EXPECT_THAT(at(15, 65), Shows(nothing));
}

// A line of many segments is painted otherwise than one of a few.
TEST_F(Drawing, WidthAndDashesAreInTheUsersUnits)
{
    context.concatenate({.a = 2, .d = 2});
    // Doubled by the matrix, the line covers y from 16 to 24, and its dashes and gaps are 10
    // pixels long: ink up to x = 10, none up to 20, then ink again.
    context.style().line = {.width = 4, .dashes = {5}};
    for (const int segments : {1, 500}) {
        SCOPED_TRACE(segments);
        bitmap.clear();
        context.moveTo({0, 10});
        // With 500 segments each is a tenth of a unit long, so the dashes must run on across the
        // joints.
        for (int i = 1; i <= segments; ++i)
            context.lineTo({50.0f * i / segments, 10});
        context.drawPath(PathMode::stroke);
        EXPECT_THAT(at(8, 23), Shows(black));
        EXPECT_THAT(at(8, 25), Shows(nothing));
        EXPECT_THAT(at(12, 20), Shows(nothing));
        EXPECT_THAT(at(22, 20), Shows(black));
    }
}

TEST_F(Drawing, ArcsTurnTowardsTheYAxisAndRoundCorners)
{
    context.moveTo({20, 20});
    context.addArc({20, 20}, 15, 0, std::numbers::pi / 2);
    context.moveTo({50, 50});
    // The rounded corner is centred on (60, 80). The pixel at (79, 60) is about 27.6 from there,
    // inside the radius of 30, and the one at (83, 56) about 33.2, outside.
    context.addTangentArc({90, 50}, {90, 90}, 30);
    context.lineTo({90, 90});
    context.lineTo({50, 90});
    context.drawPath(PathMode::fill);
    EXPECT_THAT(at(28, 28), Shows(black));
    EXPECT_THAT(at(28, 12), Shows(nothing));
    EXPECT_THAT(at(79, 60), Shows(black));
    EXPECT_THAT(at(83, 56), Shows(nothing));
}

TEST_F(Drawing, GradientsFillThePathOrElseTheClip)
{
    context.addOval(everything);
    context.clipToPath();
    // Clipping again must leave the clip as it was; were it emptied, nothing below would show.
    context.clipToPath();
    context.clipToRect({0, 0, 100, 60});
    // The middle of pixel 50 is at 50.5, halfway from 25 to 76, hence the even mix. Before the
    // start the first colour goes on.
    context.fillAxialGradient({25, 0}, {76, 0}, red, blue);
    EXPECT_THAT(at(10, 50), Shows(red));
    EXPECT_THAT(at(50, 50), Shows(QZColor{0.5, 0, 0.5}));
    EXPECT_THAT(at(2, 2), Shows(nothing));
    EXPECT_THAT(at(50, 70), Shows(nothing));

    context.addRect({0, 0, 50, 100});
    // Now the path limits the gradient to the left half, so (90, 50) keeps its blue.
    context.fillRadialGradient({50, 50}, 10, {50, 50}, 20, green, white);
    EXPECT_THAT(at(48, 50), Shows(green));
    EXPECT_THAT(at(10, 50), Shows(white));
    EXPECT_THAT(at(90, 50), Shows(blue));
}

TEST_F(Drawing, BlendModes)
{
    const QZColor backdrop{0.8, 0.4, 0.4}, source{0.5, 0.5, 0.5};
    // Sums are held within 0 and 1: plusLighter turns 0.8 + 0.5 into 1, plusDarker turns 0.4 + 0.5
    // - 1 into 0. The grey source has no saturation, so three modes leave the backdrop's
    // luminosity, 0.3 * 0.8 + 0.59 * 0.4 + 0.11 * 0.4 = 0.52. An unknown mode paints the source
    // plainly.
    const std::pair<BlendMode, QZColor> cases[] = {
        {BlendMode::multiply, {0.4, 0.2, 0.2}},      {BlendMode::clear, nothing},
        {BlendMode::destinationOver, backdrop},      {BlendMode::plusLighter, {1, 0.9, 0.9}},
        {BlendMode::plusDarker, {0.3, 0, 0}},        {BlendMode::saturation, {0.52, 0.52, 0.52}},
        {BlendMode::hue, {0.52, 0.52, 0.52}},        {BlendMode::color, {0.52, 0.52, 0.52}},
        {BlendMode::luminosity, {0.78, 0.38, 0.38}}, {BlendMode(99), source},
    };
    for (const auto& [mode, expected] : cases) {
        // Undoes the blend mode, which would otherwise apply to the next case's backdrop.
        const GraphicsContext::Scope scope(context);
        context.fillRect(everything, backdrop);
        context.style().blendMode = mode;
        context.style().fillColor = source;
        context.addOval({20, 20, 60, 60});
        context.drawPath(PathMode::fill);
        EXPECT_THAT(at(50, 50), Shows(expected)) << int(mode);
        // Outside the oval even clear must change nothing.
        EXPECT_THAT(at(22, 22), Shows(backdrop)) << int(mode);
    }
}

TEST_F(Drawing, ALayerHasOneAlphaAndCastsOneShadow)
{
    context.style().alpha = 0.5;
    context.style().shadow = Shadow{{0, 50}, 6, blue};
    context.beginLayer();
    context.fillRect({10, 10, 40, 30}, green);
    context.fillRect({20, 10, 40, 30}, red);
    context.endLayer();
    // The rectangles overlap here. Red hides green within the layer before the alpha applies; two
    // separate half-transparent fills would let green through.
    EXPECT_THAT(at(35, 25), Shows(QZColor{1, 0, 0, 0.5}));
    // Two shadows of one half each would add up to 0.75.
    EXPECT_THAT(at(35, 75), Shows(QZColor{0, 0, 1, 0.5}));
    EXPECT_NEAR(at(60, 75).alpha, 0.22, 0.06);
    EXPECT_THAT(at(70, 75), Shows(nothing));
}

TEST_F(Drawing, AScopeContainsUnbalancedCode)
{
    context.makeCurrent();
    context.style().fillColor = green;
    context.save();
    Bitmap other(1, 1);
    // Declared after its bitmap, so that it is destroyed first.
    std::optional<GraphicsContext> focus;
    {
        const GraphicsContext::Scope scope(context);
        context.style().fillColor = red;
        // Has no save of its own within the scope, and must not use up the one made before it. The
        // layer and the save opened next are left for the scope to close.
        context.restore();
        context.endLayer();
        context.beginLayer();
        context.save();
        context.clipToRect({0, 0, 10, 10});
        context.fillRect(everything);
        // The callback destroys the very context it was passed to. By the end of the scope it must
        // have run, and the outer context must be current again.
        focus.emplace(other.image()).makeCurrent([&] { focus.reset(); });
    }
    EXPECT_FALSE(focus);
    EXPECT_EQ(GraphicsContext::current(), &context);
    context.fillRect({50, 50, 10, 10});
    EXPECT_THAT(at(5, 5), Shows(red));
    EXPECT_THAT(at(55, 55), Shows(green));
}

TEST_F(Drawing, TextIsDrawnInFontsThatExist)
{
    EXPECT_FALSE(Font::find("No Such Font", 12));
    // A known family with an unknown style is refused, not replaced by a similar font.
    EXPECT_FALSE(Font::find("Helvetica-Wobbly", 12));
    EXPECT_TRUE(Font::find("Helvetica-Bold", 12));
    EXPECT_TRUE(Font::find(Font::availableNames().at(1), 12));

    const Font fixed = Font::find("Monaco", 20).value();
    EXPECT_NEAR(fixed.measure("iii").width, fixed.measure("WWW").width, 1.5);
    EXPECT_NEAR(fixed.measure("W").height, 23, 4);
    // The box is too narrow for the three words, so the text wraps: a line is about 23 high, and
    // ink from y = 35 on belongs to the second. What passes the box's end at 45 is cut off.
    context.drawText("WW WW WW", {10, 10, 40, 35}, fixed, black);
    EXPECT_TRUE(hasInk({10, 35, 40, 10}));
    EXPECT_FALSE(hasInk({0, 45, 100, 55}));
    EXPECT_FALSE(hasInk({50, 0, 50, 100}));
}

TEST_F(Drawing, WildValuesNeitherCrashNorHang)
{
    const float values[] = {0, -5, 1e-30, 3e6, -3e38, INFINITY, NAN};
    for (const float a : values) {
        for (const float b : values) {
            const GraphicsContext::Scope scope(context);
            context.style().line = {.width = b, .dashes = {a, 1}};
            context.style().shadow = Shadow{{a, 1}, b, {a, b, a, b}};
            // The second pass draws under the matrix that the first one left behind.
            for (int pass = 0; pass < 2; ++pass) {
                context.moveTo({1, 1});
                context.addTangentArc({a, b}, {b, 7}, a);
                context.addArc({9, 9}, a, b, b);
                context.addOval({a, 0, b, a});
                context.drawPath(PathMode::fillAndStroke);
                context.fillRect({a, b, b, a});
                context.fillRadialGradient({a, 0}, b, {b, 0}, a, red, blue);
                context.drawText("text", QZPoint{a, b}, *Font::find("Times", a), black);
                context.concatenate({.a = a, .c = 1, .d = b});
            }
            context.clipToRect({b, a, a, b});
        }
    }
    // Shows that the scopes have undone each wild matrix, clip and style.
    context.fillRect(everything, white);
    EXPECT_THAT(at(50, 50), Shows(white));
}

} // namespace

// The pen, from the language to the pixels.
#include "tests/gui/support/hosted_views.h"

namespace {

// Pixels are written red, green, blue, alpha from the highest byte down, so clear and black differ
// in the alpha byte alone.
constexpr uint32_t clear = 0, black = 0x000000FF, red = 0xFF0000FF, blue = 0x0000FFFF;

class Pen : public HostedViews {
protected:
    struct Probe {
        int x, y;
        uint32_t pixel;
    };

    // `p` and `r` make a Point and a Rect.
    const Bitmap& draw(const std::string& code)
    {
        // `v` is made by the first call and kept for the later ones of the same test, so a table
        // of cases changes just the draw action of one view.
        run("v = v ?? { QZUserView(t, Rect(0, 0, 100, 100)) }; p = Point(_, _); r = Rect(_, _, _, _);"
            "v.drawAction = { "
            + code + " }");
        return host.render();
    }
};

// Pixel n covers the span from n to n + 1. A line of width 2 along y 20 thus fills rows 19 and 20
// and leaves 21 clear, and one ending at x 30 leaves pixel 30 clear. Dashes of 4 and 6 paint 0 to
// 4 and 10 to 14, so 3 and 11 are black and 5 is clear. The probes sit inside or outside an edge,
// where smoothing can't blur the expected colour.
TEST_F(Pen, EveryOperationLeavesItsMark)
{
    // Some rows fix less obvious rules. A cap of 7 gives the square end, and a negative dash gives
    // a solid line. strokeRect drops the path collected so far, while strokeOval strokes it too.
    // drawPath(-3) fills by winding, drawPath(9) by even-odd and strokes as well. The layer is
    // blended as a whole: three fills at 0.5 leave 0x7F, where single blending would reach about
    // 0.875. Multiplying yellow by (1, 0, 1) leaves red, and blend mode 99 paints normally.
    // Gradients go on beyond both ends.
    const std::pair<const char*, std::vector<Probe>> cases[] = {
        {"Pen.width_(2).strokeLine(p.(10, 20), p.(30, 20))",
         {{10, 19, black}, {30, 20, clear}, {20, 21, clear}}},
        {"Pen.width_(4).cap_(7).strokeLine(p.(10, 20), p.(30, 20))", {{31, 21, black}}},
        {"Pen.width_(2).dashes_([4, 6]).strokeLine(p.(0, 20), p.(50, 20))",
         {{3, 20, black}, {5, 20, clear}, {11, 20, black}}},
        {"Pen.width_(2).dashes_([4, -1]).strokeLine(p.(0, 20), p.(50, 20))", {{5, 20, black}}},
        {"Pen.width_(10).strokeRect(r.(20, 20, 40, 40))", {{15, 15, black}, {40, 40, clear}}},
        {"Pen.width_(10).join_(\\bevel).strokeRect(r.(20, 20, 40, 40))", {{15, 15, clear}, {15, 30, black}}},
        {"Pen.width_(2).addRect(r.(5, 5, 9, 9)).strokeRect(r.(50, 50, 9, 9))", {{5, 9, clear}}},
        {"Pen.width_(2).addRect(r.(5, 5, 9, 9)).strokeOval(r.(50, 50, 9, 9))", {{5, 9, black}}},
        {"Pen.addRect(r.(5, 5, 9, 9)).fillRect(r.(50, 50, 9, 9)).fillColor_(Color.red).fill",
         {{9, 9, red}, {55, 55, black}}},
        {"Pen.fillOval(r.(0, 0, 40, 40)).clearRect(r.(18, 18, 4, 4))",
         {{2, 2, clear}, {20, 2, black}, {20, 20, clear}}},
        {"Pen.addRect(r.(0, 0, 30, 30)).addRect(r.(9, 9, 9, 9)).drawPath(-3)", {{12, 12, black}}},
        {"Pen.strokeColor_(Color.red).width_(2).addRect(r.(1, 1, 30, 30)).addRect(r.(9, 9, 9, 9)).drawPath(9)",
         {{12, 12, clear}, {5, 5, black}, {9, 12, red}}},
        {"Pen.moveTo(p.(0, 0)).quadCurveTo(p.(60, 0), p.(30, 60)).fill", {{30, 27, black}, {30, 32, clear}}},
        {"Pen.moveTo(p.(0, 0)).cubicCurveTo(p.(60, 0), p.(0, 40), p.(60, 40)).fill",
         {{30, 27, black}, {30, 32, clear}}},
        {"Pen.moveTo(p.(0, 0)).roundCorner(p.(50, 0), p.(50, 50), 20).lineTo(p.(50, 50)).closePath.fill",
         {{48, 1, clear}, {40, 10, black}}},
        {"Pen.width_(4).moveTo(p.(0, 0)).addArc(p.(50, 50), 20, 0, 0.5pi).stroke",
         {{64, 64, black}, {64, 35, clear}, {35, 25, clear}}},
        {"Pen.addWedge(p.(50, 50), 20, 0, -0.5pi).fill", {{52, 47, black}, {52, 52, clear}}},
        {"Pen.addAnnularWedge(p.(50, 50), 10, 20, 0, pi).fill",
         {{50, 65, black}, {50, 54, clear}, {50, 35, clear}}},
        {"Pen.translate(10, 20).scale(2, 3).fillRect(r.(0, 0, 5, 5))", {{19, 34, black}, {9, 20, clear}}},
        {"Pen.rotate(0.5pi, 50, 50).fillRect(r.(60, 48, 20, 4))", {{50, 70, black}, {70, 50, clear}}},
        {"Pen.skew(1, 0).fillRect(r.(0, 0, 10, 50))", {{45, 40, black}, {5, 40, clear}}},
        {"Pen.translate(5, 0).transform([1, 0, 0, 1, 5, 0]).fillRect(r.(0, 0, 1, 1))", {{10, 0, black}}},
        {"Pen.locally { Pen.color_(Color.red).translate(9, 9) }.fillRect(r.(0, 0, 1, 1))", {{0, 0, black}}},
        {"Pen.addOval(r.(0, 0, 40, 40)).clipToPath.fillRect(r.(0, 0, 99, 99))",
         {{20, 20, black}, {2, 2, clear}}},
        {"Pen.smooth_(false).fillRect(r.(0, 0, 9.8, 9))", {{9, 5, black}}},
        {"Pen.alpha_(0.5).layer { 3.do { Pen.fillRect(r.(0, 0, 9, 9)) } }", {{5, 5, 0x0000007F}}},
        {"Pen.shadow(p.(20, 10), 0, Color.blue).fillRect(r.(0, 0, 9, 9))", {{5, 5, black}, {25, 15, blue}}},
        {"Pen.color_(Color.yellow).fillRect(r.(0, 0, 9, 9)).blendMode_(\\multiply).color_(Color(1, 0, 1))"
         ".fillRect(r.(0, 0, 9, 4)).blendMode_(99).color_(Color.blue).fillRect(r.(0, 6, 9, 3))",
         {{2, 2, red}, {2, 7, blue}}},
        {"Pen.addRect(r.(0, 0, 99, 9)).axialGradient(p.(20, 0), p.(60, 0), Color.red, Color.blue)",
         {{5, 5, red}, {90, 5, blue}, {5, 20, clear}}},
        {"Pen.radialGradient(p.(50, 50), p.(50, 50), 10, 20, Color.red, Color.blue)",
         {{53, 50, red}, {1, 1, blue}}},
        {R"("█".drawAt(p.(20, 10), QZFont("Helvetica", 40), Color.red))", {{30, 35, red}, {15, 35, clear}}},
        {R"("█ █".drawIn(r.(0, 0, 40, 60), QZFont("Helvetica", 40)))", {{10, 55, black}, {10, 65, clear}}},
    };
    for (const auto& [code, probes] : cases) {
        const Bitmap& picture = draw(code);
        // Checked before the pixels, so that an operation can't leave its mark and report
        // something as well.
        EXPECT_EQ(posted(), "") << code;
        for (const Probe& probe : probes)
            EXPECT_EQ(pixelOf(picture, probe.x, probe.y), probe.pixel)
                << code << " at " << probe.x << ", " << probe.y;
    }
}

TEST_F(Pen, WrongCallsGiveTheirCodesAndDrawNothing)
{
    // The second text is all that the drawing posts: normally the code alone, but prDashes writes
    // a message of its own first. A nil inside a Point or Color counts as a wrong type, 5002, like
    // an object of the wrong class. prMeasure writes its result into the Rect it is given, so a
    // frozen one gives 5005.
    const std::pair<const char*, const char*> cases[] = {
        {"Pen.fillRect([0, 0, 9, 9])", "5002"},
        {"Pen.strokeLine(p.(0, 0), p.(9, nil))", "5002"},
        {"Pen.transform([1, 0, 0, 1, 0])", "5000"},
        {"Pen.transform([1, 0, 0, 1, 0, \\x])", "5002"},
        {"Pen.transform(\\x)", "5002"},
        {"Pen.prDashes(Signal.newClear(2))", "Pen line dash needs a FloatArray as argument !\n5000"},
        {"Pen.axialGradient(p.(0, 0), Color.red, Color.red, Color.red)", "5002"},
        {"Pen.axialGradient(p.(0, 0), p.(9, 9), Color(1, 0, 0, nil), Color.red)", "5002"},
        {"Pen.radialGradient(p.(0, 0), p.(0, 0), nil, 9, Color.red, Color.red)", "5002"},
        {"Color(1, 0, 0, nil).setFill", "5002"},
        {R"("x".drawAt(p.(0, 0), QZFont("No Such Font")))", "5000"},
        {R"("x".drawAt(p.(0, 0), QZFont('Helvetica')))", "5002"},
        {R"("x".drawIn(r.(0, 0, 9, 9), nil, 3))", "5002"},
        {R"("x".prMeasure(p.(0, 0)))", "5002"},
        {R"("x".prMeasure(Rect.new.deepFreeze))", "5005"},
    };
    for (const auto& [code, said] : cases) {
        // The code is caught inside the draw action and posted from there. Pixel (4, 4) lies
        // within the 9 by 9 areas used below, so a fill done despite the error would show.
        EXPECT_EQ(pixelOf(draw("try { " + std::string(code) + " } { |error| error.code.post }"), 4, 4),
                  clear);
        EXPECT_EQ(posted(), said) << code;
    }
}

TEST_F(Pen, OutsideADrawingThereIsNothingToDrawOn)
{
    // The code tells which test comes first: fillRect(3) finds the wrong argument before it misses
    // the context, whereas fillOval(3) misses the context first. 0 stands for no failure, so a
    // surplus pop is accepted.
    const std::pair<const char*, int> cases[] = {
        {"Pen.push.pop.pop", 0},
        {"Pen.fill", 5000},
        {"Pen.fillRect(3)", 5002},
        {"Pen.fillOval(3)", 5000},
        {"Color.red.setStroke", 5000},
        {"\"x\".drawAt(Point.new)", 5000},
        // A gradient tests the classes of its Points and Colors first, and what they hold after the context.
        {"Pen.axialGradient(Point(0, 0), Color.red, Color.red, Color.red)", 5002},
        {"Pen.radialGradient(Point(0, 0), Point(0, 0), 1, 1, Color.red, 3)", 5002},
        {"Pen.axialGradient(Point(0, 0), Point(9, 9), Color(1, 0, 0, nil), Color.red)", 5000},
        {"Pen.axialGradient(Point(0, nil), Point(9, 9), Color.red, Color.red)", 5000},
        {"Pen.radialGradient(Point(0, 0), Point(0, 0), nil, 9, Color.red, Color.red)", 5000},
    };
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    // The same call gives 5002 above, so the test for OS access comes even before the one for the
    // argument.
    EXPECT_EQ(evaluateWithoutOS("try { Pen.fillRect(3) } { |error| error.code }"), "5009");

    // Measuring needs no context, unlike drawing, and each name in the list must lead to a usable
    // font.
    EXPECT_EQ(evaluate(R"("long text".measure.width > "text".measure.width)"), "true");
    EXPECT_EQ(evaluate(R"(QZFont.availableNames.every { |name| "x".measure(QZFont(name)).height > 0 })"),
              "true");
}

} // namespace

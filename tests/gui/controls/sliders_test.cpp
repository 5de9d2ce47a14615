/*
 * Checks sliders, a range slider, a pad and the tablet views by sending mouse, key and drop events
 * and comparing posted values, properties and the drawn thumb. A side of 114 pixels leaves a
 * travel of 100 with 7 at each end, so the coordinates give round values.
 */
#include "tests/gui/controls/controls_fixture.h"

namespace {

using Sliders = Control;

TEST_F(Sliders, AValueIsClippedThenSnappedAndTheSetterTellsWhetherItChanged)
{
    make("QZSlider", "0, 0, 114, 20");
    // The rows share one slider, and each starts from the value before. With step 0.6 the clipped
    // 1 snaps to 1.2, beyond the range; with step 0.25 that is clipped to 1 again. 0.375 is
    // halfway and goes up to 0.5.
    expectSettings({
        {"value", "1.5", "true", "v.value", "1"},
        {"value", "1", "false"},
        {"value", "0.0 / 0", "false", "v.value", "1"},
        {"value", "\\half", "5002"},
        {"step", "0.6", "true", "v.value", "1.2"},
        {"step", "\\fine", "fine", "v.step", "0.6"},
        {"step", "0.25", "true", "v.value", "1"},
        {"value", "0.3", "true", "v.value", "0.25"},
        {"value", "0.375", "true", "v.value", "0.5"},
        {"step", "inf", "false", "v.value", "0.5"},
    });
}

TEST_F(Sliders, TheThumbFollowsTheMouseAlongTheLongerSide)
{
    make("QZSlider", "10, 10, 114, 20");
    run("v.knobColor = Color.red");
    // x = 42 is 32 into the view, less 7, so 0.25. The second point moves only across the slider
    // and posts nothing; 300 is held at 1.
    drag({{42, 20}, {42, 90}, {300, 20}});
    EXPECT_EQ(posted(), "0.25\n1\n");
    EXPECT_EQ(extentOf(red), (QZRect{113, 13, 8, 14}));

    make("QZSlider", "10, 10, 114, 114");
    run("v.knobColor = Color.red");
    click({20, 42});
    EXPECT_EQ(posted(), "0.75\n");
    EXPECT_EQ(extentOf(red), (QZRect{13, 38, 108, 8}));

    make("QZSlider", "0, 0, 14, 10"); // no room to travel
    click({7, 5});
    EXPECT_EQ(evaluate("v.value"), "0");
}

TEST_F(Sliders, TakeKeysAndDropsAndGiveDrags)
{
    make("QZSlider", "0, 0, 114, 20");
    run("v.focus; QZView.draggedObject = 0.5");
    EXPECT_TRUE(host.performDragOperation({50, 10}));
    type(rightArrowCharacter);
    type(downArrowCharacter, shiftModifier);
    // With command held, a click starts a drag and leaves the value at 0.41.
    click({100, 10}, commandModifier);
    EXPECT_EQ(posted(), "0.5\n0.51\n0.41\n");
    EXPECT_EQ(host.drags.size(), 1u);
    EXPECT_EQ(evaluate("QZView.draggedObject"), "0.41");

    run("QZView.draggedObject = \"text\"");
    EXPECT_FALSE(host.performDragOperation({50, 10}));
}

TEST_F(Sliders, TheModifiersChooseWhatADragDoesToARange)
{
    make("QZRangeSlider", "0, 0, 105, 20");
    run("v.action = nil; v.knobColor = Color.red");
    // Each gesture starts from the range that the last one left, and x = 2 + 100 q. A plain drag
    // spans its two points in order; control moves the range and keeps its width of 0.4; shift
    // moves the first end and option the second, and the ends may cross, as in [0.9, 0.4].
    const struct {
        int modifiers;
        float from, to;
        const char* range;
    } gestures[] = {
        {0, 52, 52, "[0.5, 0.5]"},
        {0, 62, 22, "[0.2, 0.6]"},
        {controlModifier, 30, 300, "[0.6, 1]"},
        {controlModifier, 30, 0, "[0, 0.4]"},
        {shiftModifier, 30, 92, "[0.9, 0.4]"},
        {shiftModifier, 30, 12, "[0.1, 0.4]"},
        {optionModifier, 30, 72, "[0.1, 0.7]"},
    };
    for (const auto& [modifiers, from, to, range] : gestures) {
        drag({{from, 10}, {to, 10}}, modifiers);
        EXPECT_EQ(evaluate("v.value"), range);
    }
    EXPECT_EQ(extentOf(red), (QZRect{13, 2, 59, 16}));
    // The range sets the second end, 0.1 + 0.2 = 0.3; the value sets the first, which leaves 0.3 -
    // 0.5 = -0.2.
    expectSettings({
        {"range", "0.2", "true", "v.value", "[0.1, 0.3]"},
        {"value", "0.5", "true", "v.range", "-0.2"},
    });
}

TEST_F(Sliders, APadHasItsOriginAtTheBottomLeft)
{
    make("QZ2DSlider", "0, 0, 114, 114");
    run("v.knobColor = Color.red");
    drag({{57, 57}, {-20, -20}});
    type(rightArrowCharacter);
    EXPECT_EQ(posted(), "Point(0.5, 0.5)\nPoint(0, 1)\nPoint(0.01, 1)\n");
    EXPECT_EQ(extentOf(red), (QZRect{4, 3, 8, 8}));
}

TEST_F(Sliders, TheTabletViewsReportThePenInPlaceOfThePlainMouse)
{
    const auto watch = [&](const char* viewClass) {
        make(viewClass, "100, 50, 114, 114");
        // The plain mouse action would post too, so its absence from the lists below shows that
        // the pen's actions replace it.
        run(R"(f = { |name| { |view, x, y, pen| [name, x, y, pen.pressure].postln } };
               v.mouseDownAction_(f.(\down)).action_(f.(\move)).mouseUpAction_(f.(\up)).mouseMoveAction_(f.(\plain)))");
    };
    watch("QZTabletView");
    // The end lies at (-10, -10) from the view's corner and is reported as (0, 0) until clipping
    // is turned off.
    drag({{150, 80}, {90, 40}});
    EXPECT_EQ(posted(), "[down, 50, 30, 1]\n[move, 0, 0, 1]\n[up, 0, 0, 0]\n");
    run("v.clips = false; v.setProperty(\\clipToBounds, \"no number\")");
    drag({{150, 80}, {90, 40}});
    EXPECT_EQ(posted(), "[down, 50, 30, 1]\n[move, -10, -10, 1]\n[up, -10, -10, 0]\n");

    watch("QZ2DTabletSlider");
    drag({{157, 107}, {307, 107}});
    EXPECT_EQ(posted(), "[down, 0.5, 0.5, 1]\n[move, 1, 0.5, 1]\n[up, 1, 0.5, 0]\n");
    run("v.clips = false; v.dropAction = { \\dropped.postln }");
    host.mouseDown({.where = {157, 107}});
    host.mouseDragged({.where = {307, 107}});
    // Command held at the release runs the drop action in place of the one for `up`.
    host.mouseUp({.where = {157, 107}, .modifiers = commandModifier});
    EXPECT_EQ(posted(), "[down, 0.5, 0.5, 0]\n[move, 2, 0.5, 0]\ndropped\n");
}

} // namespace

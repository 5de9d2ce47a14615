/*
 * Checks a view with a row of sliders by dragging across it, setting its properties and measuring
 * coloured areas. `SetUp` takes away the posting action and makes the thumbs red, so that
 * `extentOf` can find them.
 */
#include "tests/gui/controls/controls_fixture.h"

namespace {

// Slider n begins at 1 + 13 n, and its value q lies at 107 - 100 q.
class MultiSlider : public Control {
protected:
    void SetUp() override
    {
        Control::SetUp();
        make("QZMultiSliderView", "0, 0, 114, 114");
        run("v.fillsView_(false).fillColor_(Color.red).lineColor_(Color.clear).action_(nil)");
    }
};

TEST_F(MultiSlider, AFastDragSetsTheValuesBetweenItsPointsOnALine)
{
    // The drag goes from slider 2 at 0.1 to slider 6 at 0.5, so 3 to 5 get 0.2, 0.3 and 0.4. The
    // next one ends left of the view and is held at slider 0.
    drag({{30, 97}, {82, 57}});
    EXPECT_EQ(evaluate("v.value"), "[0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0]");
    drag({{43, 7}, {-9, 87}});
    EXPECT_EQ(evaluate("v.value.copyRange(0, 4).round(0.001)"), "[0.2, 0.467, 0.733, 1, 0.3]");

    run("v.value_([0, 0]).step_(0.1).action_ { v.value.postln }");
    // 0.34 snaps to 0.3; the next click, at 0.32, snaps to the same and posts nothing.
    click({5, 73});
    click({5, 75});
    drag({{5, 77}, {1e9, 77}});
    type(upArrowCharacter);
    EXPECT_EQ(posted(), "[0.3, 0]\n[0.3, 0.3]\n[0.3, 0.4]\n");
}

TEST_F(MultiSlider, SelectsARangeWithShiftAndOnlySelectsWhenReadOnly)
{
    run("v.isReadOnly_(true).showsSelection_(true).action_ { [v.index, v.selectionSize, v.value.sum].postln }");
    host.mouseDown({.where = {30, 20}});
    // x = 70 lies in slider 5, which gives a size of 5 - 2 = 3; the release past the end gives 8 -
    // 2 = 6.
    host.mouseDragged({.where = {70, 20}, .modifiers = shiftModifier});
    host.mouseUp({.where = {390, 20}, .modifiers = shiftModifier});
    EXPECT_EQ(posted(), "[2, 1, 0]\n[2, 3, 0]\n[2, 6, 0]\n");
    EXPECT_EQ(extentOf(0xFF000066).x, 27);
    EXPECT_EQ(extentOf(0xFF000066).width, 77);
}

TEST_F(MultiSlider, LaysItsThumbsOut)
{
    // Each change adds to those before it. A thumb is 12 by 12: those for 0.5 and 0.25 start at y
    // = 51 and 76, so together they span 25 by 37.
    const std::pair<const char*, QZRect> looks[] = {
        {"v.value = [0.5, 0.25]", {1, 51, 25, 37}},
        {"v.reference = [1]", {1, 1, 25, 87}},
        {"v.reference_(nil).firstShown_(1)", {1, 76, 12, 12}},
        {"v.firstShown_(-5).fillsView_(true)", {1, 51, 68, 37}},
        {"v.isFilled = true", {1, 51, 68, 63}},
        {"v.isHorizontal_(false).gap_(0.5)", {0, 1, 63, 24}},
        {"v.firstShown = 9", {}},
    };
    for (const auto& [change, thumbs] : looks) {
        run(change);
        EXPECT_EQ(extentOf(red), thumbs) << change;
    }
}

TEST_F(MultiSlider, NothingReachesPastTheValues)
{
    // The rows share one view: index 7 falls to 1 once there are two values, and the 7 written
    // there is clipped to 1.
    expectSettings({
        {"x", "99", "99", "v.index", "7"},
        {"value", "[0.5, \\a]", "true", "v.getProperty(\\x)", "1"},
        {"value", "[0.0 / 0, 0]", "false"},
        {"value", "3", "5002"},
        {"y", "7", "7", "v.getProperty(\\value, [0, 0])", "[0.5, 1]"},
        {"referenceValues", "[0.25]", "[0.25]", "v.getProperty(\\referenceValues, [9, 9])", "[0.25, 0]"},
        {"value", "[]", "true", "v.getProperty(\\value, [0])", "nil"},
        {"y", "0.5", "0.5"},
    });
    drag({{5, 5}, {50, 50}});
    EXPECT_EQ(get("value", "\\other"), "other");
    EXPECT_EQ(evaluate("v.value = [1]; v.getProperty(\\value, #[0])"), "nil");
}

} // namespace

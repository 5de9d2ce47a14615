// No value of any property crashes or hangs a view, when it is set, read, drawn or clicked.
#include "tests/gui/controls/controls_fixture.h"

namespace {

// One view and what to try on it: `fill` is a script that gives the view something to show, and
// `properties` lists names parted by spaces.
struct Case {
    const char *viewClass, *fill, *properties;
};

constexpr Case cases[] = {
    {"QZSlider", "v.knobColor = Color.red", "value step thumbSize"},
    {"QZRangeSlider", "v", "lo hi range step"},
    {"QZ2DTabletSlider", "v.knobColor_(Color.red).clips_(false)", "x y step"},
    {"QZButton", "v.states = #[a, b]", "value states font"},
    {"QZPopUpMenu", "v.items = #[a, b]", "value items font"},
    {"QZListView", "v.items = (1..20)", "value items itemColors align font"},
    {"QZDragBoth", "v.object = 1", "string align font"},
    {"QZEnvelopeView", "v.env_(Env([0, 1, 0.5], 1, [\\exponential, 2])).grid_(0.1)",
     "value step x selectedIndex setIndex thumbSize connect string editable setCurve setCurves setGrid"},
    {"QZMultiSliderView", "v.showsLine_(true).showsSelection_(true).reference_([1])",
     "value referenceValues step x y startIndex selectionSize thumbSize valueThumbSize xOffset"},
    {"QZSoundFileView", "v.setSamples(Array.fill(340, 0.5), 17).showsCursor_(true)",
     "x xZoom yZoom gridResolution gridOffset timeCursorPosition currentSelection selectionStart selectionSize "
     "selections waveColors setViewData getViewData"},
    {"QZSoundFileView", "v.setSamples([1, -1, 0.5, 0].extendWrap(300), 3).style_(\\xy)", "xZoom yZoom"},
};

// Source text for the language, where `0.0 / 0` gives NaN.
constexpr const char* wildNumbers[] = {"0",   "-1",      "1e-30",      "1e9",       "-1e30",
                                       "inf", "0.0 / 0", "0x7FFFFFFF", "0x80000000"};

// Most mention the variable `n`, which the test sets to one wild number after another: 9 numbers
// by 14 values make 126 attempts for a property.
constexpr const char* wildValues[] = {"n",
                                      "[]",
                                      "[n]",
                                      "[0, n]",
                                      "[n, n]",
                                      "[-1, 5, n]",
                                      "[[n], [n]]",
                                      "[0, [n]]",
                                      "[[5, n]]",
                                      "[[n, 1], n, n, 1, n]",
                                      "Array.fill(20, Color(n, n, n, n))",
                                      "Rect(n, n, 50, 50)",
                                      "Rect(0, 0, n, n)",
                                      "QZFont(\"Times\", n)"};

class BadInput : public Control, public testing::WithParamInterface<Case> {
protected:
    // Draws, then presses inside the view and drags far out of it, so that the values just set
    // also pass through drawing and mouse handling.
    void use()
    {
        host.render();
        for (const int modifiers : {0, int{shiftModifier}})
            drag({{20, 20}, {-1e9, 1e9}, {1e9, 40}}, modifiers);
    }
};

TEST_P(BadInput, LeavesTheViewWorking)
{
    host.size = {120, 80};
    std::istringstream properties(std::string(GetParam().properties) + " bounds");
    for (std::string name; properties >> name;) {
        // A new view for each property: wild values pile up within one property but do not carry
        // over to the next.
        make(GetParam().viewClass, "0, 0, 100, 60");
        // Without this the action from `make` would post the values that the drags set.
        run(std::string("v.action = nil; ") + GetParam().fill);
        for (const std::string number : wildNumbers) {
            run("n = " + number);
            for (const char* value : wildValues) {
                // An answer that begins with 500, such as 5002, is an error code: the value was
                // refused, and the view is not used again for it. Reading is tried either way,
                // with the wild value as the target to fill.
                if (!set(name, value).starts_with("500"))
                    use();
                get(name, value);
            }
        }
        EXPECT_EQ(posted(), "") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, BadInput, testing::ValuesIn(cases));

TEST_F(Control, AnActionMayRemoveOrEmptyItsView)
{
    for (const Case& each : cases) {
        for (const std::string action :
             {"v.remove", "try { v.setProperty(\\value, [[], []]); v.setProperty(\\value, []) } { }"}) {
            // Not built with `make`, whose action only posts: here the action removes the view or
            // empties its value while the drag is still going on.
            run(std::string("v = ") + each.viewClass + "(t, Rect(0, 0, 100, 60)); " + each.fill
                + "; v.action = { " + action + " }");
            drag({{3, 56}, {90, 30}});
            host.render();
            // The first action has already removed the view, if it ran.
            run("if (v.isRemoved.not) { v.remove }");
        }
    }
}

} // namespace

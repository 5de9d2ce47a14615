// The mouse, the keys, the focus and drags, from the host to the language.
#include "gui/views/host/disposal.h"
#include "tests/gui/support/hosted_views.h"

namespace {

class ViewInput : public HostedViews {
protected:
    std::string focused() { return evaluate("[a, b, c].collect(_.hasFocus).indexOf(true)"); }
};

TEST_F(ViewInput, TheViewThatIsPressedGetsTheMovesAndTheRelease)
{
    run(R"(v = QZUserView(t, Rect(100, 50, 40, 40));
           v.mouseDownAction = { |view ... rest| ([\down] ++ rest).postln };
           v.mouseMoveAction = { |view, x, y| [\move, x, y].postln };
           v.mouseUpAction = { |view, x, y| [\up, x, y].postln })");
    drag({{110, 60}, {300, 20}}, shiftModifier);
    EXPECT_EQ(posted(), "[down, 10, 10, 131072, 0, 1]\n[move, 200, -30]\n[up, 200, -30]\n");
    EXPECT_EQ(evaluate("v.hasFocus"), "true");

    drag({{10, 10}, {110, 60}});
    EXPECT_EQ(posted(), "");
}

} // namespace

// Making views, their properties, and the arithmetic of containers and layouts.
#include "tests/gui/support/hosted_views.h"

namespace {

using ViewTree = HostedViews;

TEST_F(ViewTree, WrongCallsGiveTheirCodes)
{
    // The cases use these variables: `g` is already removed, so that calls on a dead view can be
    // tried, and `l` is a container that lacks some of a user view's properties.
    run("v = QZUserView(t); r = Rect(0, 0, 9, 9); g = QZCompositeView(t).remove; l = QZHLayoutView(t)");
    const std::pair<const char*, int> cases[] = {
        {"QZUserView(nil)", 5002},
        {"QZUserView(v)", 5002},
        {"QZUserView(g)", 5000},
        {"QZUserView(t, [0, 0, 9, 9])", 5002},
        {"QZUserView(t, Rect(0, 0, nil, 9))", 5002},
        {"QZView(t)", 5000},
        {"v.copy.prNew(t, r, 3)", 5002},
        {"v.copy.prNew(t, r, QZTopView)", 5002},
        {"t.copy.prNew(nil, r, QZUserView)", 5002},
        {"QZUserView(l.copy.instVarPut(0, v.instVarAt(0)))", 5002},
        {"QZScrollView(nil)", 5002},
        {"QZScrollView(QZTopView.new)", 5000},
        {"QZUserView(QZTopView.new).refresh.focus", 0},
        {"v.setProperty(\\nothing, 1)", 6000},
        {"l.setProperty(\\relativeOrigin, true)", 6000},
        {"v.setProperty(\"id\", 1)", 5002},
        {"v.resize = 0", 5004},
        {"v.resize = 10", 5004},
        {"v.minWidth = \"wide\"", 5002},
        {"v.dragLabel = \\name", 5002},
        {"v.background = Gradient(Color.red, nil)", 5002},
        {"v.background = HiliteGradient(Color.red, Color.red, fraction: \\half)", 5002},
        {"v.background = 3", 0},
        {"v.findByID(nil)", 5002},
        {"v.refreshInRect(3)", 5000},
        {"g.refresh", 5000},
        {"g.remove", 5000},
        {"g.bounds", 5000},
    };
    // A code of 0 stands for no failure. Here 5002 answers a wrong type, 6000 an unknown property
    // and 5004 a resize mode outside 1 to 9.
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    // The same kind of call fails with 5009 where the code runs without access to the system.
    EXPECT_EQ(evaluateWithoutOS("try { v.refresh } { |error| error.code }"), "5009");
    EXPECT_EQ(evaluate("try { v.resize = 12 } { |error| [error.receiver === v, error.arguments] }"),
              "[true, [resize, nil]]");
}

TEST_F(ViewTree, PropertiesReadBack)
{
    run("c = QZCompositeView(t, Rect(100, 50, 80, 80)); v = QZUserView(c, Rect(10, 10, 20, 20))");
    const std::pair<const char*, const char*> cases[] = {
        {"v.bounds", "Rect(10, 10, 20, 20)"},
        {"v.absoluteBounds", "Rect(110, 60, 20, 20)"},
        {"c.bounds = Rect(0, 5, 80, 80); v.absoluteBounds", "Rect(10, 15, 20, 20)"},
        {"[v.resize, v.resize_(2.9).resize, v.resize_(7).resize]", "[1, 2, 7]"},
        {"[v.id, t.findByID(4), t.findByID(v.id_(4).id) === v]", "[-2147483648, nil, true]"},
        {"v.visible_(1).visible", "false"},
        {"v.focusColor_(Color.red).focusColor", "Color(1, 0, 0, 1)"},
        {"v.getProperty(\\background)", "nil"},
        {"v.getProperty(\\bounds, [0, 0, 0, 0])", "nil"},
        {"r = Rect.new.deepFreeze; [v.getProperty(\\bounds, r), r]", "[nil, Rect(0, 0, 0, 0)]"},
        {"c.remove; [c.isRemoved, v.isRemoved]", "[true, true]"},
    };
    // The cases build on each other, so their order counts: `c` moves to (0, 5) before the second
    // absolute position, 0 + 10 and 5 + 10, and its removal comes last because it takes `v` along.
    for (const auto& [code, answer] : cases)
        EXPECT_EQ(evaluate(code), answer) << code;
}

TEST_F(ViewTree, AViewKeepsItsObjectAlive)
{
    // No variable holds this view, so its place in the tree must be enough to keep it and its
    // action.
    run("QZUserView(t).id_(5).action_ { \\alive }");
    // Four million slots of garbage in all, to make the collector run.
    run("20000.do { Array.newClear(200) }");
    EXPECT_EQ(evaluate("t.findByID(5).action.value"), "alive");
}

TEST_F(ViewTree, ChildrenFollowTheWindowByTheirResizeModes)
{
    run(R"(r = Rect(10, 10, 20, 20);
           a = [1, 5, 9].collect { |key| QZUserView(t, r).resize_(key) };
           f = { |relative, key|
               var container = QZCompositeView(t, Rect(0, 0, 100, 100)).relativeOrigin_(relative).resize_(key);
               [5, 9].collect { |childKey| QZUserView(container, r).resize_(childKey) }
           };
           b = f.(false, 1); c = f.(true, 1); d = f.(true, 2))");
    // The window grows by 100 columns and 50 rows, and the render lets the views follow. Mode 1
    // stays put, mode 5 stretches to 20 + 100 by 20 + 50, and mode 9 moves to 10 + 100, 10 + 50.
    host.size = {500, 350};
    host.render();
    EXPECT_EQ(evaluate("a.collect(_.bounds)"),
              "[Rect(10, 10, 20, 20), Rect(10, 10, 120, 70), Rect(110, 60, 20, 20)]");
    // Children of a container without a relative origin follow the window, even though the
    // container keeps its size.
    EXPECT_EQ(evaluate("b.collect(_.bounds)"), "[Rect(10, 10, 120, 70), Rect(110, 60, 20, 20)]");
    // With a relative origin they follow their container, which has not changed.
    EXPECT_EQ(evaluate("c.collect(_.bounds)"), "[Rect(10, 10, 20, 20), Rect(10, 10, 20, 20)]");
    // This container grows in width alone, so its children gain 100 columns and no rows.
    EXPECT_EQ(evaluate("d.collect(_.bounds)"), "[Rect(10, 10, 120, 20), Rect(110, 10, 20, 20)]");
}

TEST_F(ViewTree, LayoutsShareTheirLengthWithinTheLimits)
{
    // The default spacing is 4, so three views share 212 - 8 = 204, which is 68 each, and the
    // second starts at 10 + 68 + 4 = 82.
    run(R"(l = QZHLayoutView(t, Rect(10, 20, 212, 30));
           a = Array.fill(3) { QZUserView(l).resize_(2) };
           f = { l.layOut; a.reject(_.isRemoved).collect { |view| [view.bounds.x, view.bounds.width] } })");
    const std::pair<const char*, const char*> steps[] = {
        {"nil", "[[10, 68], [82, 68], [154, 68]]"},
        {"a[0].maxWidth = 20", "[[10, 20], [34, 92], [130, 92]]"},
        {"a[1].minWidth = 100", "[[10, 20], [34, 100], [138, 84]]"},
        {"a[0].resize_(1).bounds = Rect(0, 0, 100, 5); a[1].minWidth = 0",
         "[[10, 100], [114, 68], [186, 68]]"},
        {"a[0].remove; l.spacing = 12", "[[10, 100], [122, 100]]"},
    };
    // Each step keeps the limits set before it. A maximum of 20 leaves 184, or 92 for each of the
    // others; a minimum of 100 then leaves 84 for the last. With one view removed and a spacing of
    // 12, two share 200.
    for (const auto& [change, places] : steps)
        EXPECT_EQ(evaluate(std::string(change) + "; f.value"), places) << change;

    run("c = QZVLayoutView(l).resize_(2); b = Array.fill(2) { QZUserView(c).resize_(4) }; l.spacing = 1");
    // The column is the third child of the row: (212 - 2) / 3 = 70 wide, starting at 10 + 2 * 71 =
    // 152. Its own views share 30 - 4 rows, 13 each.
    EXPECT_EQ(evaluate("b.collect(_.bounds)"), "[Rect(152, 20, 70, 13), Rect(152, 37, 70, 13)]");
}

TEST_F(ViewTree, ChangesAskForJustTheirArea)
{
    run("v = QZUserView(t, Rect(10, 10, 20, 20))");
    // A refresh is given in the view's coordinates and cut to its bounds: 15, -5 becomes 25, 5, of
    // which 25, 10 with a size of 5 by 5 is inside. A change that has no effect asks for nothing.
    // Moving the view damages the old and the new place, each widened by 4 on every side.
    const std::pair<const char*, std::vector<QZRect>> cases[] = {
        {"v.visible = true", {}},
        {"v.enabled = false", {{10, 10, 20, 20}}},
        {"v.refreshInRect(Rect(15, -5, 50, 10))", {{25, 10, 5, 5}}},
        {"v.refreshInRect(Rect(20, 0, 5, 5))", {}},
        {"v.bounds = Rect(50, 50, 2, 2)", {{6, 6, 28, 28}, {46, 46, 10, 10}}},
        {"v.prRemove", {}},
    };
    for (const auto& [code, damage] : cases) {
        // Drops the damage of the case before, so that each list holds one change alone.
        host.damage.clear();
        run(code);
        EXPECT_EQ(host.damage, damage) << code;
    }
}

} // namespace

/*
 * Checks an envelope view through mouse, keys, properties and drawn pixels, which are worked out
 * from the values of its three nodes. `SetUp` places the nodes and an action that posts the
 * selection and the last clicked node, and `lineTopAt` finds the line in one column of the
 * picture.
 */
#include "tests/gui/controls/controls_fixture.h"

namespace {

// The centre of a node lies at 4 + 100 x, 104 - 100 y.
class EnvelopeView : public Control {
protected:
    void SetUp() override
    {
        Control::SetUp();
        make("QZEnvelopeView", "0, 0, 108, 108");
        run(R"(v.setNodeSize(6).value_([Point(0, 0), Point(0.5, 1), Point(1, 0.5)]);
               v.action = { [v.selection, v.value[v.lastClicked]].postln })");
    }

    // The highest pixel of a column that the line touches.
    int lineTopAt(int x)
    {
        const Bitmap& picture = host.render();
        int y = 1;
        while (y < 107 && picture.colorAt(x, y).alpha < 0.3f)
            ++y;
        // 107 means that the column holds no line.
        return y;
    }
};

TEST_F(EnvelopeView, ADraggedNodeKeepsItsDistanceFromTheMouse)
{
    // The press is 2 right of and 1 below the centre of node 1 at (54, 4). The release at (36, 55)
    // therefore puts the centre at (34, 54), which is Point(0.3, 0.5).
    drag({{56, 5}, {36, 55}});
    EXPECT_EQ(posted(), "[1, Point(0.5, 1)]\n[1, Point(0.3, 0.5)]\n");
    EXPECT_EQ(evaluate("v.selection"), "nil");
    type(upArrowCharacter);
    EXPECT_EQ(posted(), "[nil, Point(0.3, 0.51)]\n");

    EXPECT_EQ(set("step", "0.25"), "true");
    run("v.setEditable(false, 1)");
    drag({{29, 54}, {80, 80}});
    // Node 0 snaps from 0.375 to 0.5, node 1 is not editable and keeps its place, and node 2 goes
    // because only two points are given.
    EXPECT_EQ(evaluate("v.value_(Array.fill(2, Point(0.375, 0))).value"),
              "[Point(0.5, 0), Point(0.25, 0.5)]");
    run("v.selection = 1; v.setProperty(\\x, 0.9)");
    EXPECT_EQ(evaluate("v.value[1]"), "Point(0.9, 0.5)");
}

TEST_F(EnvelopeView, AShiftClickKeepsANodeSelectedAndTheLastSelectedLiesOnTop)
{
    run("v.action = nil; v.metaAction = { v.getProperty(\\absoluteX).postln }");
    click({54, 4}, shiftModifier);
    EXPECT_EQ(pixelAt(54, 4), red);
    click({104, 54});
    // Node 1, still selected, has gone to the click and covers node 2. The next shift click
    // reaches node 1 and deselects it; had it reached node 2, something would still be selected.
    EXPECT_EQ(evaluate("[v.selection, v.value[1]]"), "[1, Point(1, 0.5)]");
    click({104, 54}, shiftModifier);
    EXPECT_EQ(evaluate("v.selection"), "nil");
    EXPECT_EQ(pixelAt(104, 54), black);
    click({4, 104}, controlModifier);
    EXPECT_EQ(evaluate("v.lastClicked"), "4\n0");
}

TEST_F(EnvelopeView, SegmentsHaveTheShapesOfAnEnv)
{
    for (const char* curve :
         {"\\linear", "\\exponential", "\\sine", "\\welch", "-4", "3", "\\squared", "\\cubed"}) {
        // An exponential segment cannot start or end at 0, hence 0.0001.
        for (const char* levels : {"[0.0001, 1]", "[1, 0.0001]"}) {
            run(std::string("e = Env(") + levels + ", 1, " + curve + "); v.env = e");
            for (const int x : {30, 70}) {
                const double level = std::stod(evaluate("e.at(" + std::to_string(x / 100.0) + ")"));
                EXPECT_NEAR(lineTopAt(4 + x), 104 - 100 * level, 7) << curve << levels << x;
            }
        }
    }
    set("setCurve", "[-1, 0, 0]");
    EXPECT_EQ(lineTopAt(54), 3);
    set("setCurve", "[-1, 8, 0]");
    EXPECT_EQ(lineTopAt(54), 107);
    run("v.value_([Point(0, 0.5), Point(1, 0.5)]).setCurve(\\exponential)");
    EXPECT_EQ(lineTopAt(54), 53);
}

TEST_F(EnvelopeView, AGraphJoinsOnlyTheNodesThatItNames)
{
    // Of these only 2 is the index of a node. At x = 44 the line from node 0 to node 2 has the
    // level 0.2, so y = 84; a line to node 1 would lie at 24.
    run("v.connect(0, [2, -1, 3, 1e30])");
    EXPECT_NEAR(lineTopAt(44), 84, 1);
    run("v.selection = 2; v.value = v.value.copyRange(0, 1)");
    EXPECT_EQ(lineTopAt(44), 107);
    EXPECT_EQ(get("selectedIndex"), "-1");
    EXPECT_EQ(get("x"), "nil");
}

TEST_F(EnvelopeView, RefusesWhatIsTooShortOrOutOfRange)
{
    expectSettings({
        {"value", "[[0, 1], [0]]", "5002", "v.value.size", "3"},
        {"value", "[[0]]", "5002"},
        {"thumbSize", "[0]", "5002"},
        {"thumbSize", "[3, 9]", "[3, 9]"},
        {"connect", "[3, [0]]", "5004"},
        {"connect", "[0, 1]", "5002"},
        {"string", "[-1, \"a\"]", "5004"},
        {"fillColor", "[3, Color.red]", "5004"},
        {"editable", "[3, true]", "5004"},
        {"strokeColor", "1", "1"},
        {"selectedIndex", "9", "9", "v.getProperty(\\y)", "0.5"},
    });
    // The shorter list has room for two of the three nodes, so both take two and the other sevens
    // stay.
    EXPECT_EQ(get("value", "[[7, 7, 7, 7], [7, 7]]"), "[[0, 0.5, 7, 7], [0, 1]]");
    EXPECT_EQ(get("value", "[[7], #[7]]"), "nil");
}

} // namespace

// Buttons, pop-up menus, lists and labels.
#include "gui/views/drawing/text.h"
#include "tests/gui/controls/controls_fixture.h"

namespace {

using Choices = Control;

TEST_F(Choices, AButtonAdvancesAtAReleaseInsideIt)
{
    make("QZButton", "10, 10, 80, 20");
    // Empty titles leave plain colour to sample. A release inside the button advances it, even if
    // the mouse went out in between; the drag that ends at x = 200 posts nothing, so three mouse
    // gestures and a key give three lines.
    run(R"(v.states = [["", nil, Color.red], ["", nil, Color.green]];
           v.action = { |view, modifiers| [view.value, modifiers].postln })");
    click({20, 20}, shiftModifier);
    EXPECT_EQ(pixelAt(20, 20), green);
    drag({{20, 20}, {200, 20}});
    drag({{20, 20}, {200, 20}, {20, 20}});
    type(' ');
    EXPECT_EQ(posted(), "[1, 131072]\n[0, 0]\n[1, 0]\n");

    const uint32_t raisedEdge = pixelAt(50, 10);
    host.mouseDown({.where = {20, 20}});
    EXPECT_LT(pixelAt(50, 10), raisedEdge);
    host.mouseUp({.where = {200, 20}});
    EXPECT_EQ(pixelAt(50, 10), raisedEdge);

    set("states", "[[\"\", nil, Color.blue]]");
    EXPECT_EQ(pixelAt(20, 20), blue);
    // The value stays 1 although one state is left, and that state is drawn. Each click then goes
    // to 0 and runs the action, even when the value is 0 already.
    EXPECT_EQ(evaluate("v.value"), "1");
    click({20, 20});
    click({20, 20});
    EXPECT_EQ(posted(), "[0, 0]\n[0, 0]\n");

    run("v.background = Color.red");
    EXPECT_EQ(set("states", "[[\"a\"], [3]]"), "5002");
    EXPECT_EQ(pixelAt(20, 20), clear);
}

TEST_F(Choices, EachHasItsOwnWayWithAnIndexOutOfRange)
{
    // The indices tried are -1, 3, 7, 2.9 and 0x80000000, which counts as negative. With three
    // entries the button turns what is out of range into 0; the menu wraps, so 7 gives 1; the list
    // takes the last entry below zero and the first past the end. All cut 2.9 to 2.
    const struct {
        const char *viewClass, *fill, *results;
    } cases[] = {
        {"QZButton", "v.states = #[a, b, c]", "[0, 0, 0, 2, 0]"},
        {"QZPopUpMenu", "v.items = #[a, b, c]", "[2, 0, 1, 2, 1]"},
        {"QZListView", "v.items = #[a, b, c]", "[2, 0, 0, 2, 2]"},
    };
    for (const auto& [viewClass, fill, results] : cases) {
        make(viewClass, "0, 0, 80, 20");
        run(fill);
        EXPECT_EQ(evaluate("[-1, 3, 7, 2.9, 0x80000000].collect { |index| v.value_(index).value }"), results);
        run("v.value = 0");
        expectSettings({{"value", "0", "false"}, {"value", "3", "true", "v.value", "0"}});
        EXPECT_EQ(set("font", "\\Monaco"), "5002");
    }
}

TEST_F(Choices, AMenuOpensAtItsCornerAndTellsOfANewChoice)
{
    make("QZPopUpMenu", "10, 20, 80, 20");
    click({20, 30});
    EXPECT_FALSE(host.menu);
    EXPECT_EQ(set("value", "1"), "false");

    // The `é` takes two bytes, so this item has 256. The menu shows 254, with the character
    // dropped whole rather than split.
    run(R"(v.items = ["a", "-", Array.fill(254, "a").join ++ "é"])");
    // The second choice equals the current one and the third is a dismissal, so neither posts. The
    // arrow key afterwards goes from 2 to 0, past the separator.
    for (const std::optional<int> choice : {std::optional(2), std::optional(2), std::optional<int>()}) {
        host.menuChoice = choice;
        click({20, 30});
    }
    type(upArrowCharacter);
    EXPECT_EQ(posted(), "2\n0\n");
    EXPECT_EQ(host.menu->items, (std::vector<std::string>{"a", "-", std::string(254, 'a')}));
    EXPECT_EQ(host.menu->current, 2);
    EXPECT_EQ(host.menu->corner, (QZPoint{10, 20}));

    EXPECT_EQ(set("items", "[\\only, 3]"), "5002");
    host.menuChoice = 0;
    click({20, 30});
    EXPECT_EQ(posted(), "0\n");
    EXPECT_EQ(host.menu->items.size(), 1u);
}

TEST_F(Choices, AListSelectsScrollsAndColoursItsRows)
{
    const float row = stringSize("XWYjpgy", {"Helvetica", 12}).height + 3;
    make("QZListView", "0, 0, 100, 100");
    run("v.items_(Array.fill(3, \"\")).selectionColor_(Color.red).itemColors_([Color.green, Color.blue])");
    // Only the press selects; dragging on to the first row changes nothing.
    drag({{10, 4 + 2 * row}, {10, 4}});
    EXPECT_EQ(posted(), "2\n");
    EXPECT_EQ(pixelAt(95, 4), green);
    EXPECT_EQ(pixelAt(95, int(4 + row)), blue);
    EXPECT_EQ(pixelAt(95, int(4 + 2 * row)), red);
    EXPECT_EQ(get("itemColors", "Array.fill(3, { Color.new })"),
              "[Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 0, 1)]");
    // This lies below the last row, which counts as past the end and selects row 0.
    click({10, 95});
    EXPECT_EQ(posted(), "0\n");

    run("v.items_(Array.fill(50, \"\")).value_(20)");
    EXPECT_EQ(extentOf(red).bottom(), 99);
    EXPECT_EQ(extentOf(red).right(), 82);
    // The strip to the right of the selection scrolls and does not select. Afterwards row 49 lies
    // at the bottom, and the down arrow cannot go beyond it.
    drag({{92, 50}, {92, 500}});
    EXPECT_EQ(posted(), "");
    click({10, 95});
    type(downArrowCharacter);
    type(upArrowCharacter);
    EXPECT_EQ(posted(), "49\n48\n");
    run("v.value = 5");
    EXPECT_NEAR(extentOf(red).y, 2, 1);
}

TEST_F(Choices, ALabelIsAlignedAndLetsClicksPass)
{
    make("QZStaticText", "0, 0, 300, 60");
    run("v.text_(\"H\").font_(QZFont(\"Helvetica\", 40)).textColor_(Color.red).mouseDownAction_ { 1.postln }");
    for (const auto& [side, middle] :
         {std::pair("\\left", 15), std::pair("\\center", 150), std::pair("5", 285)}) {
        set("align", side);
        const QZRect letter = extentOf(red);
        EXPECT_NEAR(letter.x + letter.width / 2, middle, 4) << side;
    }
    EXPECT_EQ(set("align", "\\up"), "5000");
    click({10, 10});
    // Text posted earlier comes before the answer of `evaluate`, so a bare 5002 also shows that
    // the click did not run the label's action.
    EXPECT_EQ(set("string", "7"), "5002");
    EXPECT_EQ(extentOf(red), QZRect{});
}

TEST_F(Choices, ObjectsGoFromSourcesToSinks)
{
    run(R"(QZDragSource(t, Rect(0, 0, 50, 20)).object = 440;
           [QZDragBoth, QZDragSink].do { |class, index|
               class.new(t, Rect(index + 1 * 100, 0, 50, 20)).action = { |view| [class.name, view.object].postln } })");
    click({10, 10});
    EXPECT_FALSE(host.performDragOperation({10, 10}));
    EXPECT_TRUE(host.performDragOperation({110, 10}));
    // Cleared so that the drop on the sink needs a new drag. The click on the sink starts none;
    // the one on the QZDragBoth does.
    EXPECT_EQ(evaluate("QZView.draggedObject = nil; nil"), "[QZDragBoth, 440]\nnil");
    click({210, 10});
    click({110, 10});
    EXPECT_TRUE(host.performDragOperation({210, 10}));
    EXPECT_EQ(posted(), "[QZDragSink, 440]\n");
    EXPECT_EQ(host.drags.size(), 2u);
}

TEST_F(Choices, ANumberBoxTakesTypingAndDrags)
{
    make("QZNumberBoxOld", "0, 0, 80, 20");
    drag({{10, 10}, {10, 7}});
    // Delete takes off the last 5. Escape, a misplaced minus and an emptied text leave the number
    // as it was, so the returns after them post nothing.
    for (const char key : std::string_view("-12.55\x7F\r"
                                           "9\x1B\r"
                                           "1-\r"
                                           "7\x7F\r"))
        type(key);
    type(upArrowCharacter);
    EXPECT_EQ(posted(), "3\n-12.5\n-11.5\n");
    EXPECT_EQ(evaluate("v.text"), "-11.5");
}

} // namespace

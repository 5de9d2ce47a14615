// The mouse, the keys, the focus and drags, from the host to the language.
#include "gui/views/host/disposal.h"
#include "gui/views/tree/view.h"
#include "tests/gui/support/hosted_views.h"

namespace {

class ViewInput : public HostedViews {
protected:
    // Answers the position of the view with the focus among `a`, `b` and `c`, or "nil" if none has
    // it. The test must have set the three variables.
    std::string focused() { return evaluate("[a, b, c].collect(_.hasFocus).indexOf(true)"); }
};

TEST_F(ViewInput, TheViewThatIsPressedGetsTheMovesAndTheRelease)
{
    run(R"(v = QZUserView(t, Rect(100, 50, 40, 40));
           v.mouseDownAction = { |view ... rest| ([\down] ++ rest).postln };
           v.mouseMoveAction = { |view, x, y| [\move, x, y].postln };
           v.mouseUpAction = { |view, x, y| [\up, x, y].postln })");
    // Coordinates are relative to the view at (100, 50): the press at (110, 60) gives 10, 10. The
    // move to (300, 20) is outside the view and still reaches it, as 200, -30.
    drag({{110, 60}, {300, 20}}, shiftModifier);
    EXPECT_EQ(posted(), "[down, 10, 10, 131072, 0, 1]\n[move, 200, -30]\n[up, 200, -30]\n");
    EXPECT_EQ(evaluate("v.hasFocus"), "true");

    // This press is outside the view, so the view gets neither the move nor the release, though
    // both happen over it.
    drag({{10, 10}, {110, 60}});
    EXPECT_EQ(posted(), "");
}

TEST_F(ViewInput, AUserViewCanReportWindowCoordinates)
{
    run(R"(v = QZUserView(t, Rect(100, 50, 40, 40)).relativeOrigin_(false);
           v.mouseDownAction = { |view, x, y| [x, y].postln };
           v.mouseOverAction = { |view, x, y| [x, y].postln })");
    click({110, 60});
    // The action gets whole numbers in window coordinates, 112 for 112.75. The property
    // `mousePosition` stays relative to the view and keeps the fraction: 112.75 - 100 = 12.75.
    host.mouseMoved({.where = {112.75, 61}});
    EXPECT_EQ(posted(), "[110, 60]\n[112, 61]\n");
    EXPECT_EQ(evaluate("[v.mousePosition, v.getProperty(\\mousePosition, 7)]"), "[Point(12.75, 11), 7]");
}

TEST_F(ViewInput, TheNewestViewThatIsEnabledAndVisibleIsHit)
{
    run(R"(c = QZCompositeView(t, Rect(0, 0, 100, 100));
           #a, b = [t, c].collect { |parent, i| QZUserView(parent, Rect(10, 10, 20, 20)).mouseUpAction_ { i.post } };
           d = QZUserView(c, Rect(10, 10, 20, 20)).mouseUpAction_ { 2.post })");
    const std::pair<const char*, const char*> steps[] = {
        {"nil", "0"}, {"a.visible = false", "2"}, {"d.enabled = false", "1"}, {"c.enabled = false", ""}};
    // The changes add up. At first `a` is hit, since it is newer than the container `c`; with `a`
    // hidden, `d` is the newest in `c`; with `d` disabled, `b` is next. Disabling `c` rules out
    // its children too. The point (30, 30) is the far corner of the views and still counts as
    // inside.
    for (const auto& [change, hit] : steps) {
        run(change);
        click({30, 30});
        EXPECT_EQ(posted(), hit) << change;
    }
}

TEST_F(ViewInput, TabFollowsTheOrderOfCreationAndSkipsWhatCannotHaveTheFocus)
{
    // `b` is nested in `g` and takes its turn between `a` and `c`, by its age. The container
    // itself is passed over.
    run("a = QZUserView(t); g = QZCompositeView(t); b = QZUserView(g); c = QZUserView(t)");
    for (const char* expected : {"0", "1", "2", "0"}) {
        type(tabCharacter);
        EXPECT_EQ(focused(), expected);
    }
    // Going back from the first view wraps to the last.
    for (const char* expected : {"2", "1"}) {
        type(backTabCharacter, shiftModifier);
        EXPECT_EQ(focused(), expected);
    }
    run("g.enabled = false");
    // Disabling the container takes the focus from `b` inside it, and Tab then passes `b` by.
    EXPECT_EQ(focused(), "nil");
    for (const char* expected : {"0", "2"}) {
        type(tabCharacter);
        EXPECT_EQ(focused(), expected);
    }
}

TEST_F(ViewInput, KeysGoToTheFocusViewAndOnToItsParents)
{
    run(R"(t.keyDownAction = { |view, char ... rest| ([\top, char.ascii] ++ rest).postln };
           t.modifiersAction = { |view, modifiers| modifiers.postln };
           a = QZUserView(t).keyUpAction_ { \up.postln })");
    // The sum is 63360, or 0xF780. The character is its low byte 0x80 read as a signed number,
    // -128, while the full code comes as a later argument.
    type(upArrowCharacter + 0x80);
    EXPECT_EQ(posted(), "[top, -128, 0, 63360, 0]\n");
    run("a.focus");
    type(tabCharacter, capsLockModifier);
    host.flagsChanged(optionModifier);
    // `a` has a key-up action only, so the key press and the modifiers go on to `t`, and the
    // release stops at `a`.
    EXPECT_EQ(posted(), "[top, 9, 65536, 9, 0]\nup\n524288\n");
}

TEST_F(ViewInput, ACallbackMayRemoveItsViewOrEverything)
{
    // "t" must come last, because after it there is no top view for another round to build on.
    for (const char* removed : {"v", "c", "t"}) {
        run(R"(c = QZCompositeView(t, Rect(0, 0, 100, 100));
               v = QZUserView(c, Rect(0, 0, 50, 50)).animate_(true);
               v.mouseMoveAction_ { "too late".postln }.mouseUpAction_ { "too late".postln };
               v.mouseDownAction = { )"
            + std::string(removed) + ".remove }");
        // The command key would start a drag, but the view is gone once its action returns, so
        // neither tracking nor a drag may follow.
        host.mouseDown({.where = {5, 5}, .modifiers = commandModifier});
        EXPECT_FALSE(host.isTracking());
        // Frees the removed views now, so the calls below would meet dead objects if the host or
        // the animation still pointed to them.
        freeDisposedObjects();
        host.mouseDragged({});
        host.mouseUp({});
        type('x');
        doAnimatedViews();
        host.render();
        EXPECT_EQ(evaluate("v.isRemoved"), "true");
        EXPECT_TRUE(host.drags.empty());
    }
    EXPECT_EQ(host.topView(), nullptr);
}

TEST_F(ViewInput, ADragCarriesTheLanguagesObjectAndEndsTheTracking)
{
    run(R"(v = QZUserView(t, Rect(0, 0, 50, 50)).dragAction_ { [1, 2] }.mouseUpAction_ { \up.postln })");
    click({5, 5}, commandModifier);
    run(R"(v.dragLabel = "pair")");
    click({5, 5}, commandModifier);

    // The release posts no "up": once the drag has begun, the view is no longer tracked.
    EXPECT_EQ(posted(), "");
    ASSERT_EQ(host.drags.size(), 2u);
    EXPECT_EQ(host.drags[0].text, "[1, 2]");
    // Without a label of its own, a drag is named after the object's class.
    EXPECT_EQ(host.drags[0].label, "Array");
    EXPECT_EQ(host.drags[1].label, "pair");
}

TEST_F(ViewInput, ADropGoesToAViewThatAcceptsItOrToTheTopView)
{
    run(R"(v = QZUserView(t, Rect(0, 0, 50, 50)).acceptsDropAction_ { |view, object| object.isString };
           v.dropAction = { |view, object| object.postln };
           t.dropAction = { |view, object| [\top, object].postln })");
    const std::string files[] = {"/a", "/b"};
    setDraggedFiles(files);
    // Files arrive as an array and `v` takes strings only, so a drop over it is refused and does
    // not fall through to `t`. Over the bare top view it is taken.
    EXPECT_FALSE(host.draggingEntered({10, 10}));
    EXPECT_FALSE(host.performDragOperation({10, 10}));
    EXPECT_TRUE(host.performDragOperation({200, 10}));
    EXPECT_EQ(posted(), "[top, [/a, /b]]\n");

    setDraggedText("words");
    EXPECT_TRUE(host.draggingUpdated({10, 10}));
    // While a drop hovers over it, the view is marked with blue at an alpha of 0.4: 0.4 * 255 =
    // 102 = 0x66. The drop removes the mark.
    EXPECT_EQ(pixelAt(1, 25), 0x0000FF66u);
    EXPECT_TRUE(host.performDragOperation({10, 10}));
    EXPECT_EQ(posted(), "words\n");
    EXPECT_EQ(pixelAt(1, 25), 0u);

    // The action removes its own view before it answers true; a view that is gone must not accept.
    run("v.acceptsDropAction = { v.remove; true }");
    EXPECT_FALSE(host.draggingEntered({10, 10}));
}

} // namespace

// Windows on a real display, with a window manager, real keys and a real pointer.
#include "tests/app/support/real_program.h"
#include "tests/gui/support/view_windows.h"

#include <sstream>

namespace {

class Desktop : public ViewWindows {
protected:
    // The window `w` lies at (100, 100) and is active. `n` adds its argument to the notes in `l`.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewWindows::SetUp());
        run(R"(l = []; n = { |note| l = l.add(note) }; w = QZWindow("Probe", Rect(100, 100, 300, 200)).front)");
        xdotool("search --sync --onlyvisible --name Probe windowactivate --sync");
        // The X server may call the window active before Qt has handled the event that says so,
        // hence this second wait.
        ASSERT_TRUE(runUntil([] { return window().isActiveWindow(); }));
    }

    // The application goes on while the command runs.
    static std::string shell(const std::string& command)
    {
        test::Process process({"sh", "-c", command});
        // Waiting without handling events could hang: with --sync, xdotool waits for a window
        // state that this process helps to bring about.
        EXPECT_TRUE(runUntil([&] { return !process.isRunning(); })) << command;
        return process.output();
    }

    static void xdotool(const std::string& words) { shell("xdotool " + words); }

    static bool reports(const std::string& command, const std::string& text)
    {
        return test::waitUntil([&] { return shell(command).find(text) != std::string::npos; });
    }

    // Waits until the whole list equals `notes`, order included, so a surplus note before the
    // match makes it fail. Emptying the list lets the next call name just its own notes.
    void expectNotes(const std::string& notes)
    {
        EXPECT_TRUE(becomes("l", notes)) << evaluate("l");
        run("l = []");
    }

    // Wiggles the pointer at a place until a view there has accepted the drag, and lets go. A drag inside
    // this program runs a loop of its own, so another process has to do all of it.
    static void dropAt(int x, int y)
    {
        std::ostringstream script;
        // Going to the place and then one pixel aside gives the drag fresh movement in each round.
        // The button goes up only once the file exists, since a release before acceptance would
        // end the drag without a drop.
        script << "until [ -e " << test::scratchPath("accepted") << " ]; do xdotool mousemove " << x << ' '
               << y << " sleep 0.05 mousemove_relative 1 1 sleep 0.05; done; xdotool mouseup 1";
        shell(script.str());
    }

    // With the window at (100, 100), the target covers x 300 to 400 and y 100 to 200 of the
    // screen, so a drop at (350, 150) hits its middle. `c` is nil at first and counts the queries;
    // from the fifth on, the file that dropAt() waits for is signed.
    void addDropTarget()
    {
        run("QZUserView(w, Rect(200, 0, 100, 100)).dropAction_ { |view, object| n.(object) }"
            ".acceptsDropAction_ { c = (c ? 0) + 1; if (c > 4) { "
            + test::signCode("accepted") + " }; true }");
    }
};

TEST_F(Desktop, TheWindowManagerSeesWhatTheLanguageAsksFor)
{
    EXPECT_TRUE(reports("xwininfo -name Probe", "Absolute upper-left Y:  100"));
    run("w.bounds_(Rect(50, 250, 320, 240)).alpha_(0.5).alwaysOnTop_(true)");
    EXPECT_TRUE(reports("xwininfo -name Probe", "Absolute upper-left Y:  250"));
    EXPECT_TRUE(becomes("w.bounds", "Rect(50, 250, 320, 240)"));
    EXPECT_TRUE(reports("xprop -name Probe", "_NET_WM_WINDOW_OPACITY"));
    EXPECT_TRUE(reports("xprop -name Probe", "_NET_WM_STATE_ABOVE"));

    xdotool("mousemove 33 44");
    EXPECT_TRUE(becomes("Mouse.position", "Point(33, 44)"));
}

TEST_F(Desktop, EscapeEndsFullScreenAlsoForAWindowOfFixedSize)
{
    run(R"(f = QZWindow("Fixed", Rect(500, 300, 200, 100), resizable: false).front)");
    xdotool("search --sync --onlyvisible --name Fixed windowactivate --sync");
    run("f.beginFullScreen");
    EXPECT_TRUE(becomes("f.view.bounds == QZWindow.screenBounds", "true"));
    xdotool("key Escape");
    EXPECT_TRUE(becomes("f.bounds", "Rect(500, 300, 200, 100)")) << evaluate("f.bounds");
}

TEST_F(Desktop, KeysArriveOnceWithTheLanguagesNumbers)
{
    run(R"(#a, b = Array.fill(2) { QZUserView(w) };
           w.view.keyDownAction = { |view, char, modifiers, unicode| n.([unicode, modifiers >> 16]) };
           w.editModeAction = { n.(\menu) })");
    xdotool("key a Tab Tab shift+Tab Up ctrl+j ctrl+shift+e BackSpace");
    // Ctrl shows as 16 and Shift as 2, so Ctrl+Shift+E brings 18. The three Tab keys leave no
    // note: they move the focus to b and back to a.
    expectNotes("[[97, 0], [63232, 160], [106, 16], [69, 18], menu, [127, 0]]");
    EXPECT_EQ(evaluate("a.hasFocus"), "true");

    run("a.modifiersAction = { |view, modifiers| n.(modifiers >> 16) }");
    xdotool("key alt");
    expectNotes("[8, 0]");
}

TEST_F(Desktop, KeysStillArriveWhenTheScrollViewThatHadThemIsGone)
{
    // The focus lies inside s when s is removed, so the keys have to find their way back to
    // w.view.
    run(R"(w.view.keyDownAction = { |view, char| n.(char) }; s = QZScrollView(w); QZUserView(s).focus; s.remove)");
    xdotool("key a b");
    expectNotes("[a, b]");
}

TEST_F(Desktop, ThePointerIsTrackedBeyondTheWindow)
{
    // The view's corner is at (110, 110) on the screen, so the press at (115, 120) is [5, 10], and
    // the release at (50, 600), left of and below the window, is [-60, 490]. The move action notes
    // one event past 400: after it the last note is no longer the press with its three elements.
    run(R"(v = QZUserView(w, Rect(10, 10, 50, 50));
           v.mouseDownAction = { |view, x, y, modifiers, button| n.([x, y, button]) };
           v.mouseMoveAction = { |view, x, y| if (y > 400 and: { l.last.size == 3 }) { n.(\moved) } };
           v.mouseUpAction = { |view, x, y| n.([x, y]) })");
    // X counts the buttons left, middle, right from 1.
    for (const auto& [xButton, button] : {std::pair{"3", "1"}, {"2", "2"}}) {
        xdotool(std::string("mousemove 115 120 mousedown ") + xButton + " mousemove 50 600 mouseup "
                + xButton);
        expectNotes(std::string("[[5, 10, ") + button + "], moved, [-60, 490]]");
    }
}

TEST_F(Desktop, TheActivatingClickCanBeKeptFromTheViews)
{
    run(R"(QZUserView(w, Rect(0, 0, 300, 200)).mouseDownAction_ { |view, x| n.(x) };
           w.acceptsClickThrough_(false).becomeKeyAction_ { n.(\key) }.resignKeyAction_ { n.(\resigned) };
           QZWindow("Other", Rect(600, 100, 100, 100)).front)");
    xdotool("search --sync --onlyvisible --name Other windowactivate --sync");
    expectNotes("[resigned]");
    xdotool("mousemove 110 110 click 1");
    // Had the activating click come through, its x of 10 would show here or at the head of the
    // next list.
    expectNotes("[key]");
    xdotool("mousemove 150 110 click 1");
    expectNotes("[50]");
}

TEST_F(Desktop, AnObjectIsDraggedFromViewToView)
{
    run("QZUserView(w, Rect(0, 0, 100, 100)).dragAction_ { Point(3, 4) }");
    addDropTarget();
    // Not done with xdotool(), because shell() handles events while it waits: the press would
    // start the drag's own loop in there, dropAt() would not get its turn, and the button would
    // stay down.
    test::Process press(
        {"xdotool", "mousemove", "150", "150", "keydown", "ctrl", "mousedown", "1", "keyup", "ctrl"});
    press.finish();
    dropAt(350, 150);
    expectNotes("[Point(3, 4)]");
}

TEST_F(Desktop, TextIsDroppedFromAnotherProgram)
{
    addDropTarget();
    test::Process source({QZ_DRAG_SOURCE, "from outside"});
    xdotool(
        "search --sync --onlyvisible --name 'Drag source' windowactivate --sync mousemove 750 150 mousedown 1");
    ASSERT_TRUE(source.waitForOutput("dragging"));
    dropAt(350, 150);
    expectNotes("[from outside]");
}

TEST_F(Desktop, ASheetKeepsThePointerFromItsParentOnly)
{
    run(R"(f = { |window| QZUserView(window, Rect(0, 0, 300, 200)).mouseDownAction_ { n.(window.name) }; window };
           f.(w); f.(QZWindow("Other", Rect(600, 100, 100, 100))).front;
           f.(QZWindow("Sheet", Rect(0, 0, 100, 50))).runSheet(w))");
    xdotool("search --sync --onlyvisible --name Other search --sync --onlyvisible --name Sheet");
    // The clicks go to w beside the sheet, to Other, and to the sheet, which hangs centred from
    // w's top edge and covers x 200 to 300.
    xdotool("mousemove 110 290 click 1 mousemove 650 150 click 1 mousemove 250 140 click 1");
    expectNotes("[Other, Sheet]");
}

} // namespace

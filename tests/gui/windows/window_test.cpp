// Windows, scroll views and the host widget, with Qt off screen.
#include "app/controller.h"
#include "gui/views/host/disposal.h"
#include "gui/windows/host/host_widget.h"
#include "lang/runtime/interpreter/entry.h"
#include "tests/gui/support/view_windows.h"
#include "tests/support/files.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

namespace {

class Windows : public ViewWindows {
protected:
    // Grabbing draws the window anew, so this can run draw actions and change what they count.
    static QRgb shownAt(int x, int y) { return window().grab().toImage().pixel(x, y); }

    // `held` is the set of buttons down after the event, so a release of the last button passes an
    // empty one. `where` serves as both the local and the global position.
    static void sendMouse(QWidget& widget, QEvent::Type type, QPointF where, Qt::MouseButton button,
                          Qt::MouseButtons held)
    {
        QMouseEvent event(type, where, where, button, held, {});
        QApplication::sendEvent(&widget, &event);
    }

    static void sendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(Windows, AWindowAppearsMovesAndCloses)
{
    run(R"(w = QZWindow("First", Rect(10, 20, 200, 100)).closeAction_ { |window| window.isClosed.postln };
           v = QZUserView(w, Rect(0, 0, 200, 100)).resize_(5).background_(Color.red))");
    // Making a window doesn't show it; that waits for `front`.
    EXPECT_FALSE(window().isVisible());
    run(R"(w.front.name_("Second").bounds_(Rect(30, 40, 300, 150)).alwaysOnTop_(true))");
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Second");
    EXPECT_EQ(window().geometry(), QRect(30, 40, 300, 150));
    // With resize 5 the view takes over the window's growth, from 200 by 100 to 300 by 150, which
    // puts the window's last pixel, (299, 149), inside it.
    EXPECT_EQ(evaluate("[w.bounds, v.bounds]"), "[Rect(30, 40, 300, 150), Rect(0, 0, 300, 150)]");
    EXPECT_EQ(shownAt(299, 149), qRgb(255, 0, 0));

    run("w.userMayClose = false");
    // userMayClose binds the user's way of closing, Qt's close(), but not the language's `close`
    // below.
    EXPECT_FALSE(window().close());
    evaluateWithoutOS("w.close; w.close");
    settle();
    // One line for two calls of `close`: the action runs once, and it posts false because isClosed
    // turns true only afterwards.
    EXPECT_EQ(posted(), "false\n");
    EXPECT_EQ(evaluate("[w.isClosed, v.isRemoved, QZWindow.allWindows]"), "[true, true, []]");
    // A closed window has to take all of these messages without a failure, a second `close`
    // included.
    run("w.front.refresh.minimize.runModal.beginFullScreen.prShow.alpha_(0).name_(\"Gone\").close");
}

TEST_F(Windows, WrongCallsGiveTheirCodes)
{
    run(R"(w = QZWindow.new; r = Rect(0, 0, 9, 9);
           f = { |scroll, top, name = ("x")| w.copy.prNew(name, r, true, true, scroll, top, false) })");
    // The kind of top view must agree with the scroll flag, and the view must not belong to a
    // window already, as w.view does.
    for (const char* code :
         {"f.(false, w.view)", "f.(false, nil)", "f.(false, QZUserView(w))", "f.(true, QZTopView.new)",
          "f.(false, QZScrollTopView.new)", "f.(true, QZScrollView(w))", "f.(false, QZTopView.new, \\x)",
          "w.prSetBounds(Rect(0, 0, nil, 9))", "w.prGetBounds(3)", "w.alpha = nil", "w.name = \\x",
          "w.runSheet(3)"})
        EXPECT_EQ(failureOf(code), 5002) << code;
    EXPECT_EQ(failureOf("w.prGetBounds(Rect.new.deepFreeze)"), 5005);
    EXPECT_EQ(evaluateWithoutOS("try { w.userMayClose_(true).front } { |error| error.code }"), "5009");
    // Not-a-number, infinite, huge and negative measures are accepted here, so they have to be
    // brought into Qt's integer range on the way.
    run("w.front.bounds = Rect(0 / 0, 1e30, -5, inf); QZScrollView(w, Rect(inf, 0 / 0, -1e30, 50))");
}

TEST_F(Windows, ARecompilationClosesEveryWindow)
{
    // The close action opens yet another window while the recompilation is closing them, and that
    // one has to go as well. The last view is animated without being in a window at all.
    run(R"(w = QZWindow.new.front.closeAction_ { "closed".postln; QZWindow.new.front };
           QZUserView(QZScrollView(w)).animate_(true).drawAction_ { Pen.fill };
           QZUserView(QZTopView.new).animate = true)");
    QZVirtualMachine::sharedInstance().compileLibrary();
    EXPECT_NE(posted().find("closed\n"), std::string::npos);
    EXPECT_TRUE(liveNatives<ViewWindow>().empty());
    // Disposed widgets live on until this call, so the search through Qt's own list has to come
    // after it.
    freeDisposedObjects();
    for (const QWidget* widget : QApplication::allWidgets())
        EXPECT_EQ(dynamic_cast<const HostWidget*>(widget), nullptr);
}

TEST_F(Windows, TheDrawHookPaintsOverTheViewsAndACaptureCallsNothing)
{
    run(R"(n = 0; w = QZWindow.new.front; w.view.background = Color.red;
           w.drawAction = { n = n + 1; Pen.fillRect(Rect(0, 0, 5, 5)) })");
    EXPECT_EQ(shownAt(2, 2), qRgb(0, 0, 0));
    const std::string count = evaluate("n");
    // The language is busy here, so the grab must not call the draw action: the background still
    // shows red at (9, 9), and n keeps its count.
    enterLanguageNow(OSAccess::Allowed, [](LanguageEntry&) { EXPECT_EQ(shownAt(9, 9), qRgb(255, 0, 0)); });
    EXPECT_EQ(evaluate("n"), count);
}

TEST_F(Windows, OnlyDamagedViewsAreDrawnAndEachOnce)
{
    run(R"(w = QZWindow.new.front;
           a = [Rect(0, 0, 50, 200), Rect(100, 50, 50, 50), Rect(200, 20, 50, 50)].collect(QZUserView(w, _)))");
    ASSERT_TRUE(becomes("a.every { |view| view.frame > 0 }", "true"));
    // The middle view lies within the rectangle that spans the two refreshed ones, so repainting
    // that whole rectangle would raise its frame too.
    run("f = a.collect(_.frame); a[0].refresh; a[2].refresh");
    EXPECT_TRUE(becomes("a.collect(_.frame) - f", "[1, 0, 1]"));
}

TEST_F(Windows, AScrollViewScrollsItsOwnTree)
{
    run(R"(w = QZWindow.new; a = QZUserView(w, Rect(300, 0, 9, 9));
           s = QZScrollView(w, Rect(10, 10, 200, 100)).action_ { "scrolled".postln };
           v = QZUserView(s, Rect(500, 400, 100, 100)).background_(Color.red).mouseDownAction_ { |view, x| x.postln };
           s.scrollPosition = Point(410, 400); w.front)");
    EXPECT_EQ(evaluate("[s.absoluteBounds, s.contentBounds, s.scrollPosition]"),
              "[Rect(10, 10, 200, 100), Rect(0, 0, 600, 500), Point(410, 400)]");
    // In the window v begins at 10 + 500 - 410 = 100 across and 10 + 400 - 400 = 10 down, so (100,
    // 10) is its first pixel and (99, 10) lies just beside it.
    EXPECT_EQ(shownAt(100, 10), qRgb(255, 0, 0));
    EXPECT_NE(shownAt(99, 10), qRgb(255, 0, 0));

    auto* area = window().findChild<QScrollArea*>();
    // The event is in the coordinates of the scrolled content, not of the visible part: 503 - 500
    // gives the 3 posted.
    sendMouse(*area->widget(), QEvent::MouseButtonPress, {503, 410}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(posted(), "3\n");
    sendKey(*area->widget(), Qt::Key_Tab);
    EXPECT_EQ(evaluate("a.hasFocus"), "true");

    QWheelEvent wheel({}, {}, {}, {0, 120}, {}, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_EQ(posted(), "scrolled\n");

    run("v.remove");
    // Without v the content shrinks from 600 by 500 to the size of the scroll view, which leaves
    // nothing to scroll and brings the position back to the origin.
    EXPECT_EQ(evaluate("[s.contentBounds, s.scrollPosition]"), "[Rect(0, 0, 200, 100), Point(0, 0)]");
    run("w.view.visible = false");
    EXPECT_FALSE(area->isVisible());
    run("s.remove");
    EXPECT_EQ(posted(), "");
}

TEST_F(Windows, AScrollingWindowGrowsWithItsViewsAndFollowsADrag)
{
    // The bounds are set twice to the same value because a repetition must not add to the
    // content's size. v keeps its 20 by 20 although its resize is 5.
    run(R"(w = QZWindow(bounds: Rect(0, 0, 200, 100), scroll: true).front;
           c = QZCompositeView(w, Rect(0, 0, 50, 50)).relativeOrigin_(false);
           v = QZUserView(c, Rect(0, 0, 20, 20)).resize_(5);
           2.do { c.bounds = Rect(0, 0, 900, 700) })");
    EXPECT_EQ(evaluate("[w.view.contentBounds, v.bounds]"), "[Rect(0, 0, 900, 700), Rect(0, 0, 20, 20)]");

    sendMouse(window().host(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window().host(), QEvent::MouseMove, {400, 5}, Qt::NoButton, Qt::LeftButton);
    // In a window 200 wide, content pixel 400 is visible only if the left edge has passed 200.
    EXPECT_EQ(evaluate("w.view.scrollPosition.x > 200"), "true");
}

TEST_F(Windows, TheWidgetTranslatesThePointer)
{
    run(R"(w = QZWindow.new.front; v = QZUserView(w, Rect(0, 0, 50, 50));
           v.mouseDownAction = { |view, x, y, modifiers, button, clicks| [button, clicks].post };
           v.mouseMoveAction_ { \move.post }.mouseUpAction_ { \up.post }.mouseOverAction_ { \over.post })");
    HostWidget& host = window().host();
    // Qt reports the second press of a double click as MouseButtonDblClick and a third as a plain
    // press again, yet the count has to run 1, 2, 3.
    for (const auto type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonPress}) {
        sendMouse(host, type, {5, 5}, Qt::MiddleButton, Qt::MiddleButton);
        sendMouse(host, QEvent::MouseButtonRelease, {5, 5}, Qt::MiddleButton, {});
    }
    EXPECT_EQ(posted(), "[2, 1]up[2, 2]up[2, 3]up");

    // The release is lost.
    sendMouse(host, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    sendMouse(host, QEvent::MouseMove, {6, 5}, Qt::NoButton, Qt::RightButton);
    // No button is held in this event, which shows that the release was missed: tracking ends, and
    // neither a move nor an up action runs.
    sendMouse(host, QEvent::MouseMove, {7, 5}, Qt::NoButton, {});
    EXPECT_EQ(posted(), "[1, 1]move");
    EXPECT_FALSE(host.isTracking());

    run("w.acceptsMouseOver = true");
    sendMouse(host, QEvent::MouseMove, {7, 5}, Qt::NoButton, {});
    EXPECT_EQ(posted(), "over");
}

TEST_F(Windows, AMenuAnswersTheItemChosenAndMayOutliveItsWindow)
{
    run("w = QZWindow.new.front");
    const std::string items[] = {"one", "-", "this & that"};
    // popUpMenu() returns only when the menu is gone, so the keys are queued beforehand and sent
    // from within its loop. Down passes over the separator at 1, which makes the answer 2.
    QTimer::singleShot(0, [] {
        sendKey(*QApplication::activePopupWidget(), Qt::Key_Down);
        sendKey(*QApplication::activePopupWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(window().host().popUpMenu(items, 0, {}), 2);

    QTimer::singleShot(0, [] {
        window().closeWindow();
        freeDisposedObjects();
        // The menu may have gone with its window, so it is closed only if still there. Nothing was
        // chosen, hence no index; the 7 passed below lies beyond the three items.
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    EXPECT_EQ(window().host().popUpMenu(items, 7, {}), std::nullopt);
}

TEST_F(Windows, FilesFromOutsideArePreferredToTheirText)
{
    run("w = QZWindow.new.front; w.view.dropAction = { |view, object| object.postln }");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/a b"), QUrl::fromLocalFile("/c")});
    data.setText("ignored");
    // This address doesn't stem from a drag within this program, so it must not be taken for an
    // object; the files win over it as well as over the text.
    data.setData("Quzari object address", "fake");
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &data, {}, {});
    QDropEvent drop({5, 5}, Qt::CopyAction, &data, {}, {});
    QApplication::sendEvent(&window().host(), &enter);
    QApplication::sendEvent(&window().host(), &drop);
    EXPECT_EQ(posted(), "[/a b, /c]\n");
}

TEST_F(Windows, WorkGoesOnDuringAModalRunWhichEndsByClosing)
{
    for (const char* ending : {"w.stopModal", "w.close"}) {
        // The frames need the periodic tick, and the ending needs the frames.
        run("w = QZWindow.new.runModal; QZUserView(w).animate_(true).drawAction_ { |view| if (view.frame == 5) { "
            + std::string(ending) + " } }");
        EXPECT_EQ(evaluate("w.isClosed"), "true") << ending;
    }
    // The recompilation is asked for from within the modal loop, so that loop has to end before
    // run() can return.
    run("w = QZWindow.new.runModal; w.drawAction = { thisProcess.recompile }");
    EXPECT_TRUE(liveNatives<ViewWindow>().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Windows, ASheetHangsFromItsParent)
{
    // The last call asks w to become the sheet of its own sheet, which must change nothing.
    run(R"(w = QZWindow(bounds: Rect(100, 50, 400, 300)).front;
           f = { QZWindow(bounds: Rect(0, 0, 200, 80)).runSheet(w) }; s = f.value; w.runSheet(s))");
    // Centred at the parent's top edge: 100 + (400 - 200) / 2 = 200 across, and 50 down.
    EXPECT_EQ(window(1).geometry(), QRect(200, 50, 200, 80));
    EXPECT_EQ(QApplication::activeModalWidget(), &window(1));
    // stopSheet closes s but leaves w open, as w isn't a sheet.
    run("s.stopSheet; w.stopSheet");
    EXPECT_EQ(evaluate("[s.isClosed, w.isClosed]"), "[true, false]");

    // Closing the parent closes its sheet. u is then started on a closed parent, and stays open
    // without becoming modal.
    run("s = f.value; w.close; u = f.value");
    EXPECT_EQ(evaluate("[s.isClosed, u.isClosed]"), "[true, false]");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Windows, TheExampleRunsAndAnimates)
{
    EXPECT_EQ(evaluate(test::readFile(test::sourcePath("examples/views/orbits.qz"))), "a QZWindow");
    settle();
    const QImage first = window().grab().toImage();
    // Without any input, a picture that differs from the first can come only from the animation.
    EXPECT_TRUE(runUntil([&] { return window().grab().toImage() != first; }));

    // A colour, then a drag in the picture.
    sendMouse(window().host(), QEvent::MouseButtonPress, {40, 200}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window().host(), QEvent::MouseButtonRelease, {40, 200}, Qt::LeftButton, Qt::NoButton);
    sendMouse(window().host(), QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window().host(), QEvent::MouseMove, {500, 300}, Qt::NoButton, Qt::LeftButton);
    sendMouse(window().host(), QEvent::MouseButtonRelease, {500, 300}, Qt::LeftButton, Qt::NoButton);
    settle();
    EXPECT_EQ(posted(), "");
}

} // namespace

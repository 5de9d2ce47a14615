// The editor's text view as a view of a language window.
#include "app/editor/text_view.h"
#include "app/views/window_text_view.h"
#include "tests/gui/media/shown_window.h"
#include "tests/support/files.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// Each test starts with a window that holds one text view, known as t to the language. The same
// view is looked up among the application's widgets when a test has to send it events or read its
// Qt state.
class WindowTextView : public ShownWindow {
protected:
    void SetUp() override
    {
        // A fatal failure in the base would otherwise only leave its own SetUp, and the next line
        // would run without a window.
        ASSERT_NO_FATAL_FAILURE(ShownWindow::SetUp());
        run("t = QZTextView(w, Rect(0, 0, 200, 100))");
    }

    // The widget's class is not enough to go by, so the type of its delegate is asked as well. The
    // function returns a reference and therefore throws when no view fits.
    static QZTextView& textView()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* view = dynamic_cast<QZTextView*>(widget);
                view && dynamic_cast<QZCocoaTextView*>(&view->delegate()))
                return *view;
        }
        throw std::runtime_error("no text view");
    }

    // Sends the press alone, without a release, straight to the view wherever the focus is.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&textView(), &event);
    }
};

TEST_F(WindowTextView, RangesAreCutToTheText)
{
    // The text is "0123456789". A length of -1 from 0 spares the last character, place 10 moves
    // back before the 9, and a location of -4 replaces the whole text. A view that is not editable
    // still takes changes from the language.
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"t.insertStringInRange(\"x\", 0, -1)", "x9"},
        {"t.insertStringInRange(\"x\", 10, 0)", "012345678x9"},
        {"t.insertStringInRange(\"x\", 3, 2147483647)", "012x"},
        {"t.insertStringInRange(\"ß\", -4, 1)", "ß"},
        {"t.editable_(false).insertStringInRange(\"x\", 0, 1)", "x123456789"},
    };
    for (const auto& [code, text] : cases) {
        // The last case locks the view, so both the lock and the text are set anew before every
        // case.
        run("t.editable_(true).string = \"0123456789\"");
        run(code);
        EXPECT_EQ(evaluate("t.string"), text) << code;
    }
    // With an empty text there is no last character to spare, and the insertion must still work.
    run("t.string = \"\"; t.insertStringInRange(\"x\", 0, -1)");
    EXPECT_EQ(evaluate("t.string"), "x");
}

TEST_F(WindowTextView, WrongValuesFailWithTheirCodes)
{
    const std::pair<const char*, int> cases[] = {
        {"t.setTextColor(Color.red, 0, 1)", 5000},
        {"t.setFont(QZFont(\"Monospace\", 12), 0, 1)", 5000},
        {"t.setFont(nil, 0, 1)", 0},
        {"t.setTextColor(Color.red, -1)", 0},
        {"t.setProperty(\\setTextColor, [Color.red, 0])", 5002},
        {"t.setProperty(\\insertStringInRange, [\"x\"])", 5002},
        {"t.setProperty(\\insertStringInRange, [1, 0, 0])", 5002},
        {"t.setProperty(\\open, 3)", 5002},
        {"t.open(\"http://example.org/x.txt\")", 5000},
        {"t.open(\"/no/such/file.txt\")", 5000},
    };
    // In an empty text the range 0, 1 lies outside, which fails with 5000 for a colour or a font,
    // while nil as the font passes. Missing or mistyped arguments give 5002.
    run("t.string = \"\"");
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    // A file that can't be opened must leave the text as it was and set no path.
    run("t.string = \"kept\"");
    EXPECT_EQ(failureOf("t.open(\"/no/such/file.txt\")"), 5000);
    EXPECT_EQ(evaluate("[t.string, t.path]"), "[kept, nil]");
}

TEST_F(WindowTextView, ScrollersFollowTheirProperties)
{
    const auto policies = [] {
        return std::pair{textView().horizontalScrollBarPolicy(), textView().verticalScrollBarPolicy()};
    };
    // The settings build on each other from here to the end. At first the view has a vertical
    // scroller but no horizontal one, so hiding on demand affects the vertical one alone.
    run("t.autohidesScrollers = true");
    EXPECT_EQ(policies(), std::pair(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded));
    // This property turns the hiding off again.
    run("t.setProperty(\\setScrollersSize, false)");
    EXPECT_EQ(policies(), std::pair(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn));
    run("t.hasHorizontalScroller_(true).autohidesScrollers_(true)");
    EXPECT_EQ(policies(), std::pair(Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded));
    // The horizontal scroller was switched on two steps earlier, so it is now shown at all times.
    run("t.hasVerticalScroller_(false).autohidesScrollers_(false)");
    EXPECT_EQ(policies(), std::pair(Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff));
}

TEST_F(WindowTextView, OpensTextAndHtmlFiles)
{
    const std::string text = test::scratchPath("notes.txt"), page = test::scratchPath("page.html");
    test::writeFile(text, "größer\nzwei");
    test::writeFile(page, "<p>a page</p>");
    run("t.open(\"file://" + text + "\")");
    EXPECT_EQ(evaluate("[t.string, t.path == \"" + text + "\"]"), "[größer\nzwei, true]");
    run("t.open(\"" + page + "\")");
    // A page is rendered later than the call, unlike the text file above, so the test waits for
    // it.
    EXPECT_TRUE(runUntil([&] { return evaluate("t.string") == "a page"; }));
    // Opening the page leaves the path at the text file.
    EXPECT_EQ(evaluate("t.path == \"" + text + "\""), "true");
}

TEST_F(WindowTextView, EnterRunsTheLineWhenAsked)
{
    run("t.string = \"~ran = 1 + 2\"; ~ran = nil; t.focus");
    press(Qt::Key_Enter);
    // Takes away the posted result, so that it is not left for a later check.
    posted();
    EXPECT_EQ(evaluate("~ran"), "3");
    // "~ran = 1 + 2" has 12 characters, so the caret stands at the end with nothing selected.
    EXPECT_EQ(evaluate("[t.selectedRangeLocation, t.selectedRange]"), "[12, 0]");

    run("~ran = nil; t.enterExecutesSelection = false");
    press(Qt::Key_Enter);
    // Gives an evaluation that should not happen the time to show itself before ~ran is read.
    settle();
    posted();
    EXPECT_EQ(evaluate("~ran"), "nil");
}

TEST_F(WindowTextView, AClickTellsWhereInTheText)
{
    run("t.string = \"abc\"; ~up = nil; t.mouseUpAction = { |view, x, y, modifiers, button, clicks, index| "
        "~up = [button, clicks, index] }");
    QWidget& area = *textView().viewport();
    // The caret's rectangle is in the viewport's coordinates, so the events go to the viewport and
    // not to the view.
    const QPointF where = textView().cursorRect(textView().textCursor()).center();
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, where, area.mapToGlobal(where), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &event);
    }
    // ~up is nil until the action has run, and "!?" skips the block in that case. The index may be
    // 2 or more, as the exact character depends on where the point falls.
    EXPECT_TRUE(runUntil([&] { return evaluate("~up !? { ~up.size == 3 and: { ~up[2] >= 2 } }") == "true"; }))
        << evaluate("~up");
    EXPECT_EQ(evaluate("[~up[0], ~up[1]]"), "[0, 1]");
}

TEST_F(WindowTextView, TabMovesTheFocusUnlessTold)
{
    // While Tab moves the focus, neither direction may leave a tab character in the text.
    run("t.string = \"\"; t.focus");
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    press(Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    EXPECT_EQ(evaluate("t.string"), "");
    // The focus is asked for again because the keys above may have moved it.
    run("t.usesTabToFocusNextView = false; t.focus");
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(evaluate("t.string"), "\t");
}

TEST_F(WindowTextView, LinksGoToTheLanguageOrOpenHere)
{
    const std::string other = test::scratchPath("other.txt");
    test::writeFile(other, "the other file");
    // The delegate is called directly, in place of a click on a link in the text.
    TextViewDelegate& delegate = textView().delegate();

    // With an action set, the language gets the link as a file URL and the view does not open it,
    // so its text stays empty.
    run("t.linkAction = { |view, link| ~link = link }");
    delegate.clickedOnLink(QString::fromStdString(other));
    EXPECT_TRUE(runUntil([&] { return evaluate("~link == \"file://" + other + "\"") == "true"; }));
    EXPECT_EQ(evaluate("t.string"), "");

    run("t.linkAction = nil");
    delegate.clickedOnLink(QString::fromStdString(other));
    settle();
    EXPECT_EQ(evaluate("t.string"), "the other file");
}

TEST_F(WindowTextView, ExampleOpensWithoutComplaint)
{
    // The value of the whole example is its window; an empty post afterwards shows that no error
    // was reported.
    EXPECT_EQ(evaluate(test::readFile(test::sourcePath("examples/views/notebook.qz"))), "a QZWindow");
    settle();
    EXPECT_EQ(posted(), "");
    const QList<QWidget*> widgets = QApplication::allWidgets();
    EXPECT_TRUE(std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        auto* view = dynamic_cast<QZTextView*>(widget);
        return view && view->toPlainText().startsWith("1 + 2\n");
    }));
}

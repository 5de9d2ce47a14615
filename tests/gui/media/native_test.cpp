// The level indicator, the text field and user panels in a shown window.
#include "gui/windows/panels/user_panel.h"
#include "tests/gui/media/shown_window.h"
#include "tests/support/files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Delivers a key press with no release. sendEvent() skips the event queue, so the widget has
// handled the key by the time this returns, but work it hands to the language may still be
// waiting: call settle() before looking at the result.
void press(QWidget& widget, Qt::Key key, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &event);
}

// The buttons of that name in the windows on show.
std::vector<QAbstractButton*> shownButtons(const char* name)
{
    // The pointers are borrowed from their windows and dangle once a window is destroyed.
    std::vector<QAbstractButton*> buttons;
    // The list also holds hidden top-level widgets, hence the visibility check. findChild() stops
    // at the first match, so a window adds one button at most.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = widget->findChild<QAbstractButton*>(name); found && widget->isVisible())
            buttons.push_back(found);
    return buttons;
}

} // namespace

using NativeViews = ShownWindow;

TEST_F(NativeViews, ALevelTakesTheColourOfTheThresholdThatItReaches)
{
    // With these thresholds 0.3 is below both, 0.6 has passed the warning and 0.9 has passed the
    // critical level. Column 2, near the left end, belongs to the filled part at each of these
    // values.
    run("l = QZLevelIndicator(w, Rect(0, 0, 100, 20)).warning_(0.5).critical_(0.8)");
    const struct {
        const char* code;
        QColor color;
    } cases[] = {
        {"l.value = 0.3", QColor(40, 200, 60)},
        {"l.value = 0.6", QColor(255, 200, 0)},
        {"l.value = 0.9", QColor(230, 30, 30)},
        // Counted in steps, a quiet peak keeps a quiet bar.
        {"l.style_(\\discrete).numSteps_(10).drawsPeak_(true).peakLevel_(0.1).value = 10",
         QColor(40, 200, 60)},
        {"l.peakLevel = 0.9", QColor(230, 30, 30)},
    };
    // The cases share one indicator and must stay in order. The last one sets nothing but the peak
    // and relies on the discrete style and the value of 10 from the case before, so its change
    // from green to red comes from the peak alone.
    for (const auto& [code, color] : cases) {
        run(code);
        EXPECT_TRUE(runUntil([&, expected = color] { return colorAt(2, 8) == expected; }))
            << code << ": " << colorAt(2, 8).name().toStdString();
    }
}

TEST_F(NativeViews, ARatingShowsItsImageOncePerStep)
{
    // Two steps share 100 columns, so their middles are at 25 and 75. Both are expected to show
    // the image, although the value is 1.
    run("l = QZLevelIndicator(w, Rect(0, 0, 100, 20)).style_(\\rating).numSteps_(2).value_(1)");
    run("l.image = QZImage.filled(4, 4, Color.blue)");
    EXPECT_TRUE(runUntil([&] { return colorAt(25, 10) == QColor(Qt::blue); }))
        << colorAt(25, 10).name().toStdString();
    EXPECT_TRUE(runUntil([&] { return colorAt(75, 10) == QColor(Qt::blue); }));

    // A colour is the wrong type for an image. This failure and the next must leave the earlier
    // image in place, which the last check confirms by finding blue again.
    EXPECT_EQ(failureOf("l.setProperty(\\image, Color.red)"), 5002);
    // Its message has no line end of its own.
    EXPECT_EQ(evaluate("try { l.setProperty(\\image, QZImage(2, 2).free) } { |error| error.code }"),
              "Invalid Image5002");
    EXPECT_EQ(colorAt(25, 10), QColor(Qt::blue));
}

// Return ends the editing, and the keys after it go to the host rather than to the field. Up, Left
// and F1 carry no text and leave the string alone, while "x" begins a new text that replaces the
// old one entirely.
TEST_F(NativeViews, ATextFieldRestartsOnlyForACharacter)
{
    run("f = QZTextField(w, Rect(0, 0, 80, 20))");
    EXPECT_EQ(evaluate("[f.getProperty(\\boxColor, Color.new), f.stringColor]"),
              "[Color(1, 1, 1, 1), Color(0, 0, 0, 1)]");
    run("f.string = \"größe\"; f.focus");
    // A search without a name takes the first line edit in the host, which is enough while the
    // test makes one field.
    auto& field = *host().findChild<QLineEdit*>();
    press(field, Qt::Key_Return, "\r");
    settle();
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_F1})
        press(host(), key);
    settle();
    EXPECT_EQ(evaluate("f.string"), "größe");
    press(host(), Qt::Key_X, "x");
    settle();
    EXPECT_EQ(evaluate("f.string"), "x");
}

TEST_F(NativeViews, AClickInAFieldReachesTheLanguageRelativeToTheView)
{
    // The view lies at (20, 30) and the event at (5, 6) within the field. The action must get [5,
    // 6], not the window's [25, 36].
    run("~at = nil; QZTextField(w, Rect(20, 30, 80, 20)).mouseDownAction_ { |view, x, y| ~at = [x, y] }");
    auto& field = *host().findChild<QLineEdit*>();
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt's last button argument is the state after the event, so the left button counts as
        // held for the press and no longer for the release.
        QMouseEvent event(type, QPointF(5, 6), field.mapToGlobal(QPointF(5, 6)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&field, &event);
    }
    settle();
    EXPECT_EQ(evaluate("~at"), "[5, 6]");
}

// Tab is pressed once on the host and once in the line edit, from the same starting focus, and
// both ways must leave the focus in the same place.
TEST_F(NativeViews, TabInAFieldMovesTheFocusAsInAnyView)
{
    run("a = QZTextField(w, Rect(0, 0, 80, 20)); b = QZTextField(w, Rect(0, 30, 80, 20))");
    const auto focused = [&] { return evaluate("[a.hasFocus, b.hasFocus]"); };
    run("a.focus");
    press(host(), Qt::Key_Tab, "\t");
    settle();
    const std::string byHost = focused();
    // Without this check a Tab that did nothing in either case would pass the comparison below.
    ASSERT_NE(byHost, "[true, false]");
    run("a.focus");
    press(*host().findChild<QLineEdit*>(), Qt::Key_Tab, "\t");
    settle();
    EXPECT_EQ(focused(), byHost);
}

TEST_F(NativeViews, ATextFieldAlignsAndSetsItsFontByName)
{
    run("f = QZTextField(w, Rect(0, 0, 80, 20))");
    const auto& field = *host().findChild<QLineEdit*>();
    const struct {
        const char* code;
        int failure;
        Qt::Alignment alignment;
    } aligns[] = {
        {"f.align = \\center", 0, Qt::AlignHCenter},
        {"f.align = \\justify", 5000, Qt::AlignHCenter},
        {"f.setProperty(\\align, \"right\")", 0, Qt::AlignHCenter},
        {"f.align = \\r", 0, Qt::AlignRight},
    };
    // The cases act on one field in turn, so a case that changes nothing is expected to show the
    // alignment of the one before it. The unknown symbol fails with 5000 and the string "right" is
    // accepted without a failure, yet both leave the text centred.
    for (const auto& [code, failure, alignment] : aligns) {
        EXPECT_EQ(failureOf(code), failure) << code;
        // A line edit's alignment also has a vertical part, which the mask takes out.
        EXPECT_EQ(field.alignment() & Qt::AlignHorizontal_Mask, alignment) << code;
    }

    run("f.font = QZFont(\"Monaco\", 30)");
    const QFont large = field.font();
    // A size of nil keeps the size in use, here 30, while the family changes.
    run("f.font = QZFont(\"Helvetica\", nil)");
    EXPECT_NE(field.font().family(), large.family());
    // QFontInfo gives the size of the font really used. QFont::pixelSize() would be -1 for a font
    // that was set in points.
    EXPECT_EQ(QFontInfo(field.font()).pixelSize(), QFontInfo(large).pixelSize());
    EXPECT_EQ(failureOf("f.font = QZFont(\"No Such Family\", 12)"), 5000);
    EXPECT_EQ(failureOf("f.font = 12"), 5002);
    run("f.font = nil");
    // A font of nil brings back the application's default font.
    EXPECT_EQ(field.font(), QFont());
}

TEST_F(NativeViews, ANumberBoxShowsAndReadsBackItsNumber)
{
    run("n = QZNumberBox(w, Rect(0, 0, 80, 20)).action_ { |box| ~acted = box.value }");
    auto& field = *host().findChild<QLineEdit*>();
    // The text has as many digits as reading back the same number takes, and no exponent: 0.1 +
    // 0.2 shows its last digit 4, and 1e21 is written out in full.
    for (const auto& [value, shown] : {std::pair{"1.5", "1.5"},
                                       {"3", "3"},
                                       {"1e21", "1000000000000000000000"},
                                       {"0.1 + 0.2", "0.30000000000000004"}}) {
        run(std::string("n.value = ") + value);
        EXPECT_EQ(field.text().toStdString(), shown) << value;
    }

    // Sends the characters straight to the line edit and finishes with Return. For printable
    // ASCII, Qt's key code is the upper-case character's code, so 'y' becomes Key_Y.
    const auto type = [&](const QString& keys) {
        for (const QChar key : keys)
            press(field, Qt::Key(key.toUpper().unicode()), key);
        press(field, Qt::Key_Return, "\r");
        settle();
    };
    run("n.focus");
    type("2.25");
    EXPECT_EQ(evaluate("[~acted, n.value]"), "[2.25, 2.25]");
    // Editing has ended: the arrow steps the number and no new text begins.
    press(host(), Qt::Key_Up);
    settle();
    EXPECT_EQ(evaluate("n.value"), "3.25");
    EXPECT_EQ(field.text(), "3.25");
    EXPECT_FALSE(field.hasFocus());

    // Text that is no number gives way to the last number.
    press(host(), Qt::Key_X, "x");
    type("y");
    EXPECT_EQ(evaluate("[~acted, n.value]"), "[3.25, 3.25]");
    EXPECT_EQ(field.text(), "3.25");
}

TEST_F(NativeViews, APanelReportsItsControlsAndItsClosing)
{
    const std::string path = test::scratchPath("panel.ui");
    test::writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Panel</class>
 <widget class="QWidget" name="Panel">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>80</height></rect></property>
  <widget class="QPushButton" name="go">
   <property name="geometry"><rect><x>10</x><y>10</y><width>80</width><height>30</height></rect></property>
   <property name="text"><string>Los</string></property>
   <property name="tag" stdset="0"><number>7</number></property>
  </widget>
 </widget>
</ui>
)");
    // Setting `p` to nil drops the test's own reference. The panel and its actions must then
    // survive the collector while the window is open.
    run("~got = nil; ~closed = false; p = UserPanel(\"" + path
        + "\", { |tag, value, text| ~got = [tag, value, text] }).closeAction_ { ~closed = true }; p = nil");
    std::vector<QAbstractButton*> buttons;
    // The panel does not have to be on show when the call returns, so the test waits for its
    // button.
    ASSERT_TRUE(runUntil([&] {
        buttons = shownButtons("go");
        return !buttons.empty();
    }));
    QAbstractButton* button = buttons.back();
    // Enough garbage that the collector runs while the panel waits.
    evaluate("1000.do { Array.new(1000) }; nil");
    button->click();
    // The 7 comes from the dynamic property "tag" in the file, and "Los" is the button's text.
    EXPECT_TRUE(runUntil([&] { return evaluate("~got") == "[7, 0, Los]"; })) << evaluate("~got");
    button->window()->close();
    EXPECT_TRUE(runUntil([&] { return evaluate("~closed") == "true"; }));
}

TEST_F(NativeViews, PanelCellsReportTheirOwnTagAndAllPanelsCloseOnce)
{
    const std::string path = test::scratchPath("choice.ui");
    test::writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Choice</class>
 <widget class="QWidget" name="Choice">
  <widget class="QGroupBox" name="matrix">
   <property name="tag" stdset="0"><number>10</number></property>
   <widget class="QRadioButton" name="one">
    <property name="text"><string>Eins</string></property>
    <property name="tag" stdset="0"><number>1</number></property>
   </widget>
   <widget class="QRadioButton" name="two">
    <property name="geometry"><rect><x>0</x><y>30</y><width>80</width><height>20</height></rect></property>
    <property name="text"><string>Zwei</string></property>
    <property name="tag" stdset="0"><number>2</number></property>
   </widget>
  </widget>
 </widget>
</ui>
)");
    run("~got = nil; ~closed = 0; 3.do { UserPanel(\"" + path
        + "\", { |tag, value, text| ~got = [tag, value, text] }).closeAction_ { ~closed = ~closed + 1 } }");
    std::vector<QAbstractButton*> cells;
    ASSERT_TRUE(runUntil([&] {
        cells = shownButtons("two");
        return cells.size() == 3;
    }));
    // Throws away what has been posted so far, so that the trace holds the click's output alone.
    posted();
    cells.front()->click();
    settle();
    const std::string trace = posted();
    // The group box has the tag 10 and the cell the tag 2; the action gets their sum, 12.
    EXPECT_EQ(evaluate("~got"), "[12, 1, Zwei]");
    EXPECT_NE(trace.find("sender 'QGroupBox' 10\nhitThing 'QRadioButton' 10\n"), std::string::npos) << trace;

    closeAllUserPanels();
    settle();
    EXPECT_EQ(evaluate("~closed"), "3");
    // The panels are closed by now, so a second call must not run their close actions again: the
    // count stays at 3.
    closeAllUserPanels();
    EXPECT_EQ(evaluate("~closed"), "3");
}

TEST_F(NativeViews, ADamagedPanelPostsItsFailure)
{
    const std::string path = test::scratchPath("damaged.ui");
    // The XML breaks off inside a tag. The call itself must still answer a plain nil, which run()
    // checks; the failure is looked for in the posted text.
    test::writeFile(path, "<ui><widget class=");
    run("UserPanel(\"" + path + "\", { })");
    EXPECT_TRUE(runUntil([&] { return posted().find("loadNibFile failed") != std::string::npos; }));
}

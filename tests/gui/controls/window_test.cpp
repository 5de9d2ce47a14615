// The controls that need something of a real window: its menu and its tablet events.
#include "gui/windows/host/host_widget.h"
#include "tests/app/support/running_application.h"

#include <QApplication>
#include <QMenu>
#include <QTabletEvent>
#include <QTimer>

namespace {

class ControlInWindow : public RunningApplication {
protected:
    // Leaves the window in w and the view in v. The answer is the first HostWidget that the
    // application has, so a test should open one window only; settle lets the pending window
    // events run before the search.
    QWidget& openWith(const std::string& view)
    {
        EXPECT_EQ(evaluate("w = QZWindow.new.front; v = " + view + "; nil"), "nil");
        settle();
        const QWidgetList widgets = QApplication::allWidgets();
        return **std::ranges::find_if(widgets,
                                      [](QWidget* widget) { return dynamic_cast<HostWidget*>(widget); });
    }
};

TEST_F(ControlInWindow, TheMenuHasOneLiteralRowForEachItem)
{
    QWidget& host = openWith(R"(QZPopUpMenu(w).items_(["a & b", "-", "c"]).action_ { v.item.postln })");
    // The timer is set before the press because the menu is open while the press is still being
    // handled; the keys must reach it from inside that call. In a QMenu a single & would mark a
    // shortcut, so it is doubled to show as one. The Down key goes from the first row past the "-"
    // to c.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->actions()[0]->text(), "a && b");
        EXPECT_TRUE(menu->actions()[0]->isChecked());
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, {});
            QApplication::sendEvent(menu, &press);
        }
    });
    QMouseEvent press(QEvent::MouseButtonPress, {10, 10}, {10, 10}, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&host, &press);
    EXPECT_EQ(posted(), "c\n");
}

TEST_F(ControlInWindow, APenIsReportedWithAllItsReadings)
{
    QWidget& host = openWith(R"(QZTabletView(w, Rect(100, 50, 80, 80)).mouseDownAction_ { |view, x, y, pen|
        [x, y, pen.pressure, pen.tiltX, pen.tiltY, pen.device, pen.button, pen.clicks, pen.height, pen.rotation].postln })");
    // The position becomes relative to the view: 150.5 - 100 and 80 - 50. Tilts are reported as
    // sines, so 30 degrees give 0.5 and -90 give -1. The rotation of -90 is turned into 270, and
    // of the id 0x50007 only the low part, 7, is reported as the device.
    const QPointingDevice pen("pen", 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::All, 1, 3, {},
                              QPointingDeviceUniqueId::fromNumericId(0x50007));
    QTabletEvent press(QEvent::TabletPress, &pen, {150.5, 80}, {}, 0.25, 30, -90, 0, -90, 3, {},
                       Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(&host, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(posted(), "[50.5, 30, 0.25, 0.5, -1, 7, 0, 1, 3, 270]\n");
}

} // namespace

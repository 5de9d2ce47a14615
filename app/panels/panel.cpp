/*
 * Keeps track of the window that panels serve, and of where each panel stood. Once
 * trackMainWindow() has run, each change of focus records the active window unless it is a
 * QDialog, so a panel that takes the keys leaves the earlier window on record.
 * focusedTextViewOfMainWindow() then finds the text view there, while hideEvent() saves a panel's
 * place for orderFront() to restore.
 */
#include "app/panels/panel.h"

#include "app/documents/document_controller.h"
#include "foundation/files/paths.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

namespace {

// Turns null by itself when the window is deleted.
QPointer<QWidget> gMainWindow;

QSettings savedPlaces()
{
    return {QString::fromStdString(qz_GetUserAppSupportDirectory()) + "/panels.ini", QSettings::IniFormat};
}

void noteActiveWindow()
{
    // There is no active window while another application is in front; the last one is then kept.
    if (QWidget* window = QApplication::activeWindow(); window && !qobject_cast<QDialog*>(window))
        gMainWindow = window;
}

} // namespace

Panel::Panel(const QString& title, const QString& autosaveName) : mAutosaveName(autosaveName)
{
    setWindowTitle(title);
}

void Panel::orderFront()
{
    // A panel already on the screen stays where it is. A saved place that lies on no screen, as
    // after a monitor was unplugged, is ignored.
    const QVariant place = isVisible() ? QVariant() : savedPlaces().value(mAutosaveName);
    if (place.isValid() && QGuiApplication::screenAt(place.toPoint()))
        move(place.toPoint());
    show();
    raise();
    activateWindow();
}

// A dialog would have Return press any default button below it, even that of a sheet which this very key
// opened.
void Panel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel))
        reject();
}

void Panel::hideEvent(QHideEvent* event)
{
    savedPlaces().setValue(mAutosaveName, pos());
    QDialog::hideEvent(event);
}

QAbstractButton* Panel::addButton(QBoxLayout& row, const QString& title, const std::function<void()>& action)
{
    auto* button = new QPushButton(title);
    // Push buttons in a QDialog are auto-default unless told otherwise.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    row.addWidget(button);
    return button;
}

void trackMainWindow()
{
    QObject::connect(qApp, &QApplication::focusChanged, noteActiveWindow);
}

QZTextView* focusedTextViewOfMainWindow()
{
    noteActiveWindow();
    QWidget* window = gMainWindow && gMainWindow->isVisible() ? gMainWindow.data() : frontDocument();
    // focusWidget() remembers the focus within that window even while a panel is the active one.
    return window ? dynamic_cast<QZTextView*>(window->focusWidget()) : nullptr;
}

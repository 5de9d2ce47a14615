/*
 * Finds out what kind of control a widget is and connects the fitting signal to one action, which
 * then gets a reading of the control: a number and a text. The kinds are tried in turn until one
 * fits. Subclasses count as well, so a check box and a push button report alike.
 */
#include "gui/windows/panels/panel_controls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using Action = std::function<void(const ControlReading&)>;

// Without the ampersand that marks a shortcut. Two stand for one.
QString titleOf(const QAbstractButton& button)
{
    QString title = button.text();
    // After a removal the next character stands at the same index, and the step passes over it:
    // "&Save" becomes "Save", and "A && B" becomes "A & B".
    for (qsizetype at = 0; (at = title.indexOf('&', at)) >= 0; ++at)
        title.remove(at, 1);
    return title;
}

ControlReading readingOf(const QAbstractButton& button)
{
    return {button.isChecked() ? 1.0 : 0.0, titleOf(button)};
}

// Its value follows only after the signal.
ControlReading readingOf(const QAbstractSlider& slider)
{
    return {double(slider.sliderPosition()), QString::number(slider.sliderPosition())};
}

ControlReading readingOf(const QComboBox& box)
{
    return {double(box.currentIndex()), box.currentText()};
}

ControlReading readingOf(const QLineEdit& field)
{
    // Text that is no number reads as 0; the receiver can tell the difference by the text.
    return {field.text().toDouble(), field.text()};
}

template <class Control, class... Arguments>
bool connectAs(QWidget& widget, void (Control::*signal)(Arguments...), const Action& action)
{
    const auto* control = qobject_cast<Control*>(&widget);
    // The lambda holds its own copy of the action, and the connection ends with the control, so
    // the pointer does not outlive it.
    return control && QObject::connect(control, signal, [control, action] { action(readingOf(*control)); });
}

// A spin box has no signal for the user's changes alone, and the file may connect it to another control.
template <class SpinBox>
bool connectSpinBox(QWidget& widget, const Action& action)
{
    const auto* box = qobject_cast<SpinBox*>(&widget);
    return box && QObject::connect(box, &SpinBox::valueChanged, [box, action](double value) {
               // A change counts as the user's if the box has the focus in its window or the mouse
               // is over it.
               if (box->window()->focusWidget() == box || box->underMouse())
                   action({value, box->text()});
           });
}

} // namespace

bool connectControl(QWidget& widget, Action action)
{
    return connectAs(widget, &QAbstractButton::clicked, action)
           || connectAs(widget, &QAbstractSlider::actionTriggered, action)
           || connectAs(widget, &QComboBox::activated, action)
           || connectAs(widget, &QLineEdit::editingFinished, action)
           || connectSpinBox<QSpinBox>(widget, action) || connectSpinBox<QDoubleSpinBox>(widget, action);
}

// The kinds of widget that report to a user panel, and what each has to say.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct ControlReading {
    double value = 0;
    std::optional<QString> text;
};

// Has `action` called for each change that the user makes. False when the widget is no control.
bool connectControl(QWidget& widget, std::function<void(const ControlReading&)> action);

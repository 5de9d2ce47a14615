// A text field for a number. Text that is no number gives way to the last one when the editing ends.
#pragma once

#include "gui/windows/native/text_field.h"

class QZNumberBox : public QZTextField {
public:
    using QZTextField::QZTextField;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

private:
    void commitText() override { setDoubleValue(doubleValue()); }

    double doubleValue() const;
    void setDoubleValue(double value);

    double mValue = 0;
};

// A control that makes one of several things current: a button's states, a menu's items, a list's rows.
// The index stays when they become fewer, so it may name none.
#pragma once

#include "gui/views/controls/control.h"

class QZChoice : public QZControl {
public:
    using QZControl::QZControl;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

protected:
    // Answers whether the index differed from the current one as it was asked for, in range or not.
    virtual bool setValue(int index, bool send) = 0;

    // Makes the index current, and answers whether that is news. With a single choice it always is.
    bool choose(int index, size_t numChoices);

    int mValue = 0;
    FontDescription mFont = standardViewFont;
};

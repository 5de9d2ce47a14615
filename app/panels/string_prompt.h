// The panel that asks for one line of text.
#pragma once

#include "app/panels/panel.h"

class QLabel;
class QLineEdit;

class GetStringFromUser : public Panel {
public:
    static GetStringFromUser& sharedInstance();

    // What was set or confirmed last. Cancelling leaves it as it is.
    const QString& string() const { return mString; }
    void setString(const QString& string);

    void setPrompt(const QString& prompt);

private:
    GetStringFromUser();

    void ok();

    QString mString;
    QLineEdit* textField;
    QLabel* promptField;
};

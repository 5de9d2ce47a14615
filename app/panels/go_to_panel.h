// The panel that selects a line by its number. Lines count as they are wrapped.
#pragma once

#include "app/panels/panel.h"

class QLineEdit;

class GoToPanel : public Panel {
public:
    static GoToPanel& sharedInstance();

    void orderFrontGotoLinePanel();

private:
    GoToPanel();

    // For 0, or for no number, the field gets the number of the current line.
    void selectLine();
    void prselectLine(QZTextView& view, int number);
    void getAndDisplayCurrentLine(QZTextView& view);

    QLineEdit* findTextField;
};

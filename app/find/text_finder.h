// The find panel and the find commands. They work on the text view that has the focus in the main window.
// The find string is shared with other running copies, and with the next run, through a file.
#pragma once

#include "app/find/search.h"
#include "app/panels/panel.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;

class TextFinder : public Panel {
public:
    static TextFinder& sharedInstance();

    void orderFrontFindPanel();

    void findNext() { find(Direction::forward); }
    void findPrevious() { find(Direction::backward); }

    // Replaces the selection, whether or not it matches.
    void replace();
    void replaceAndFind();
    void replaceAll();

    void takeFindStringFromSelection();
    void takeReplaceStringFromSelection();
    void jumpToSelection();

private:
    TextFinder();
    QLayout* makeOptions();
    QLayout* makeButtons();

    bool find(Direction direction);
    void findNextAndOrderFindPanelOut();
    void reportNotFound();
    Search searchOfFields();

    void setFindString(const QString& string, bool writeToPasteboard = true);
    void loadFindStringFromPasteboard();

    QString findString;
    QLineEdit* findTextField;
    QLineEdit* replaceTextField;
    QCheckBox* ignoreCaseButton;
    QButtonGroup* replaceAllScopeMatrix;
    QLabel* statusField;
};

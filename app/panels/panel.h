// A panel serves the main window without taking its place: while a panel has the keys, its commands go
// to the document or language window that had them last. Main thread only.
#pragma once

#include <QDialog>

class QAbstractButton;
class QBoxLayout;
class QZTextView;

class Panel : public QDialog {
public:
    // Under `autosaveName` its place on the screen is kept from one run to the next.
    Panel(const QString& title, const QString& autosaveName);

    void orderFront();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Return presses none of these buttons.
    QAbstractButton* addButton(QBoxLayout& row, const QString& title, const std::function<void()>& action);

private:
    QString mAutosaveName;
};

// Once, at the start.
void trackMainWindow();

// Null when something else has the focus there.
QZTextView* focusedTextViewOfMainWindow();

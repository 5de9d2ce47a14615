// A fixture with one empty document in front, which the language knows as `d`.
#pragma once

#include "app/documents/document_controller.h"
#include "tests/app/support/running_application.h"

#include <QAction>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << testing::PrintToString(text.toStdString());
}

// The first item with that title, without its ampersand, anywhere in the main menu. Null when there is none.
QAction* findMenuItem(const QString& title);

// Sends the key's press and release.
void pressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {});
void typeText(QWidget& widget, const QString& text);

class EditorFixture : public RunningApplication {
protected:
    void SetUp() override;
    void TearDown() override;

    MyDocument& document() const { return *mDocument; }
    QZTextView& view() const { return mDocument->activeTextView(); }

    // In marked text "<" and ">" stand around the selection, or "|" at the insertion point.
    void setMarkedText(QString marked);
    QString markedText() const;

    static void choose(const QString& menuItem);

    // Closes every document that the test opened, leaving the fixture's own.
    static void closeOtherDocuments();

    // The dialog that is up, if it is of that kind.
    template <class Dialog>
    static Dialog* openDialog()
    {
        return dynamic_cast<Dialog*>(modalWidget());
    }

private:
    static QWidget* modalWidget();

    MyDocument* mDocument = nullptr;
};

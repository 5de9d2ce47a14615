// Works a panel's controls as a user does: by their titles and their order.
#pragma once

#include "tests/app/support/editor_fixture.h"
#include "tests/support/files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <gmock/gmock.h>

// A test calls openPanel before field, enter, button or shows, since these use mPanel unchecked
// and it is null until then.
class PanelFixture : public EditorFixture {
protected:
    void TearDown() override
    {
        // Still null in a test that opened no panel.
        if (mPanel)
            mPanel->hide();
        EditorFixture::TearDown();
    }

    void openPanel(const QString& menuItem)
    {
        choose(menuItem);
        // The window may become active only after some events have run, so the cast is tried again
        // until the active window is a dialog.
        ASSERT_TRUE(
            runUntil([this] { return (mPanel = qobject_cast<QDialog*>(QApplication::activeWindow())); }));
    }

    QLineEdit& field(int index) const { return *mPanel->findChildren<QLineEdit*>().at(index); }

    void enter(const QString& text, int index = 0)
    {
        field(index).setText(text);
        // A field with a focus proxy leaves the keyboard to it, so Return must go to the proxy.
        pressKey(field(index).focusProxy() ? *field(index).focusProxy() : field(index), Qt::Key_Return);
    }

    static QAbstractButton& buttonIn(const QWidget& window, const QString& title)
    {
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            // The text is a copy, so dropping the mnemonic sign leaves the button unchanged: "&OK"
            // is found as "OK".
            if (button->text().remove('&') == title)
                return *button;
        }
        throw std::runtime_error("no button " + title.toStdString());
    }

    QAbstractButton& button(const QString& title) const { return buttonIn(*mPanel, title); }

    bool shows(const QString& text) const
    {
        const QList<QLabel*> labels = mPanel->findChildren<QLabel*>();
        return std::ranges::find(labels, text, &QLabel::text) != labels.end();
    }

    // Answers the text of the sheet, which is empty when none is up.
    static QString answerSheet(const QString& title)
    {
        const auto* sheet = openDialog<QMessageBox>();
        if (!sheet)
            return {};
        // Read before the click, which may close the sheet and destroy it.
        const QString text = sheet->text();
        buttonIn(*sheet, title).click();
        settle();
        return text;
    }

    static QString scratch(std::string_view name) { return QString::fromStdString(test::scratchPath(name)); }

    QDialog* mPanel = nullptr;
};

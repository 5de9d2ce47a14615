/*
 * Asks for a line of text in a shared panel and keeps the answer. Return in the field clicks OK,
 * and ok() copies the field into mString before it closes the panel, while Cancel closes it
 * without copying.
 */
#include "app/panels/string_prompt.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

GetStringFromUser& GetStringFromUser::sharedInstance()
{
    static auto* sharedGetStringObject = new GetStringFromUser;
    return *sharedGetStringObject;
}

GetStringFromUser::GetStringFromUser()
    : Panel("Enter Text", "GetString"), textField(new QLineEdit), promptField(new QLabel)
{
    constexpr int fieldWidth = 320;
    // Otherwise a prompt that holds something like "<b>" could be shown as rich text.
    promptField->setTextFormat(Qt::PlainText);
    textField->setMinimumWidth(fieldWidth);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    addButton(*buttons, "Cancel", [this] { reject(); });
    QAbstractButton* okButton = addButton(*buttons, "OK", [this] { ok(); });
    connect(textField, &QLineEdit::returnPressed, okButton, &QAbstractButton::click);

    auto* column = new QVBoxLayout(this);
    column->addWidget(promptField);
    column->addWidget(textField);
    column->addLayout(buttons);
    textField->setFocus();
}

void GetStringFromUser::setString(const QString& string)
{
    // Compares with the string last set or confirmed, not with what the field shows.
    if (string == mString)
        return;
    mString = string;
    textField->setText(string);
    textField->selectAll();
}

void GetStringFromUser::setPrompt(const QString& prompt)
{
    promptField->setText(prompt);
}

void GetStringFromUser::ok()
{
    // Must come before accept(), which emits signals whose listeners may ask for string().
    mString = textField->text();
    accept();
}

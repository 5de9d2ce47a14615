/*
 * Takes a line number from a field and selects that line in the text view that has the focus in
 * the main window. Return in the field clicks OK, which leads to selectLine(). A nonzero number
 * selects the line, hides the panel and activates the view's window again, while zero puts the
 * current line's number in the field and leaves the panel open.
 */
#include "app/panels/go_to_panel.h"

#include "app/editor/commands.h"
#include "app/editor/text_view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// strtoll stops at the first character that is no digit, so "12abc" gives 12, and "abc" or an
// empty field gives 0. The clamp keeps a huge number from wrapping in the cast to int.
int leadingInteger(const QString& text)
{
    constexpr int decimal = 10;
    return int(std::clamp<long long>(std::strtoll(qUtf8Printable(text), nullptr, decimal), INT_MIN, INT_MAX));
}

} // namespace

GoToPanel& GoToPanel::sharedInstance()
{
    static auto* sharedSelectLineObject = new GoToPanel;
    return *sharedSelectLineObject;
}

GoToPanel::GoToPanel() : Panel("Go to Line", "Find"), findTextField(new QLineEdit)
{
    auto* row = new QHBoxLayout(this);
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(new QLabel("Line:"));
    row->addWidget(findTextField);
    QAbstractButton* okButton = addButton(*row, "OK", [this] { selectLine(); });
    connect(findTextField, &QLineEdit::returnPressed, okButton, &QAbstractButton::click);
}

void GoToPanel::orderFrontGotoLinePanel()
{
    findTextField->selectAll();
    findTextField->setFocus();
    orderFront();
}

void GoToPanel::selectLine()
{
    QZTextView* view = focusedTextViewOfMainWindow();
    if (!view)
        return;
    const int number = leadingInteger(findTextField->text());
    if (number == 0)
        return getAndDisplayCurrentLine(*view);
    prselectLine(*view, number);
    hide();
    view->activateWindow();
}

void GoToPanel::prselectLine(QZTextView& view, int number)
{
    // A negative number, such as -5, puts an empty selection at the very start.
    if (number < 1)
        view.setSelectedRange({0, 0});
    else
        ::selectLine(view, number);
}

void GoToPanel::getAndDisplayCurrentLine(QZTextView& view)
{
    const int number = numberOfLineAt(view, view.selectedRange().location);
    findTextField->setText(QString::number(number));
    findTextField->selectAll();
    prselectLine(view, number);
}

/*
 * Runs the find panel: find and replaceAll look up the focused text view afresh, build a Search
 * from the fields and report in statusField. setFindString keeps the member, the field and the
 * shared file in step. The file is read at construction and again whenever the application becomes
 * active, which is how a string from another running copy arrives.
 */
#include "app/find/text_finder.h"

#include "app/editor/text_view.h"
#include "app/formats/file_bytes.h"
#include "foundation/files/paths.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Button ids in replaceAllScopeMatrix, which replaceAll compares with checkedId.
constexpr int entireTextTag = 42, selectionTag = 0;

QString pasteboardPath()
{
    return QString::fromStdString(qz_GetUserAppSupportDirectory()) + "/find_pasteboard";
}

void loadStringToPasteboard(const QString& string)
{
    // The folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(pasteboardPath()).path());
    writeBytes(pasteboardPath(), string.toUtf8());
}

void showSelected(QLineEdit& field, const QString& string)
{
    field.setText(string);
    field.selectAll();
}

} // namespace

TextFinder& TextFinder::sharedInstance()
{
    // Made on the first call, which needs a QApplication to exist, and never deleted, so its
    // widgets are not destroyed after the application object.
    static auto* sharedFindObject = new TextFinder;
    return *sharedFindObject;
}

TextFinder::TextFinder()
    : Panel("Find", "Find"),
      findTextField(new QLineEdit),
      replaceTextField(new QLineEdit),
      ignoreCaseButton(new QCheckBox("&Ignore case")),
      replaceAllScopeMatrix(new QButtonGroup(this)),
      statusField(new QLabel)
{
    auto* form = new QFormLayout(this);
    form->addRow("&Find:", findTextField);
    form->addRow("Replace &with:", replaceTextField);
    form->addRow("Replace all in:", makeOptions());
    form->addRow(ignoreCaseButton, statusField);
    form->addRow(makeButtons());
    statusField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLineEdit cuts at 32767 characters by default, and searchOfFields would then take the
    // shortened text for the find string.
    for (QLineEdit* field : {findTextField, replaceTextField})
        field->setMaxLength(std::numeric_limits<int>::max());

    connect(findTextField, &QLineEdit::returnPressed, this, &TextFinder::findNextAndOrderFindPanelOut);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            loadFindStringFromPasteboard();
    });
    loadFindStringFromPasteboard();
}

QLayout* TextFinder::makeOptions()
{
    auto* row = new QHBoxLayout;
    replaceAllScopeMatrix->addButton(new QRadioButton("&Entire text"), entireTextTag);
    replaceAllScopeMatrix->addButton(new QRadioButton("&Selection"), selectionTag);
    replaceAllScopeMatrix->button(entireTextTag)->setChecked(true);
    for (QAbstractButton* button : replaceAllScopeMatrix->buttons())
        row->addWidget(button);
    row->addStretch();
    return row;
}

QLayout* TextFinder::makeButtons()
{
    auto* row = new QHBoxLayout;
    addButton(*row, "Replace &All", [this] { replaceAll(); });
    addButton(*row, "&Replace", [this] { replace(); });
    addButton(*row, "Replace an&d Find", [this] { replaceAndFind(); });
    addButton(*row, "&Previous", [this] { findPrevious(); });
    addButton(*row, "&Next", [this] { findNext(); });
    return row;
}

void TextFinder::orderFrontFindPanel()
{
    findTextField->selectAll();
    findTextField->setFocus();
    orderFront();
}

void TextFinder::setFindString(const QString& string, bool writeToPasteboard)
{
    // Each search passes the field's text through here, so an unchanged string must cost no file
    // write and leave the cursor in the field alone.
    if (string == findString)
        return;
    findString = string;
    showSelected(*findTextField, string);
    if (writeToPasteboard)
        loadStringToPasteboard(string);
}

void TextFinder::loadFindStringFromPasteboard()
{
    // An unreadable or empty file leaves the present string. What is read is not written back, as
    // it has just come from there.
    if (QByteArray bytes; readBytes(pasteboardPath(), bytes) && !bytes.isEmpty())
        setFindString(QString::fromUtf8(bytes), false);
}

// Also stores and shares the find string. isRegularExpression stays false, so the panel searches
// literally.
Search TextFinder::searchOfFields()
{
    setFindString(findTextField->text());
    return {findString, replaceTextField->text(), ignoreCaseButton->isChecked()};
}

void TextFinder::reportNotFound()
{
    QApplication::beep();
    statusField->setText("Not found");
}

bool TextFinder::find(Direction direction)
{
    const Search search = searchOfFields();
    QZTextView* view = focusedTextViewOfMainWindow();
    // Having no focused view counts as having no match.
    const auto match =
        view ? findWrapping(view->text(), view->selectedRange(), search, direction) : std::nullopt;
    if (!match) {
        reportNotFound();
        return false;
    }
    // The next search starts from this selection, so repeated calls step through the text.
    view->setSelectedRange(*match);
    statusField->clear();
    return true;
}

void TextFinder::findNextAndOrderFindPanelOut()
{
    // Taken first: once the panel is hidden, the window system may have moved the focus anywhere.
    QZTextView* view = focusedTextViewOfMainWindow();
    // On failure the panel stays open, ready for another string. Success implies a focused view,
    // so view is not null below.
    if (!find(Direction::forward))
        return findTextField->selectAll();
    hide();
    view->activateWindow();
}

void TextFinder::replace()
{
    QZTextView* view = focusedTextViewOfMainWindow();
    // One match yields 1 unless the view is read-only, so 0 means that nothing could be changed.
    if (!view || replaceMatches(*view, {{view->selectedRange(), replaceTextField->text()}}) == 0)
        QApplication::beep();
    statusField->clear();
}

void TextFinder::replaceAndFind()
{
    replace();
    findNext();
}

void TextFinder::replaceAll()
{
    QZTextView* view = focusedTextViewOfMainWindow();
    // Asked first because replaceMatches answers 0 for a read-only view too, which would be
    // reported as not found.
    if (!view || view->isReadOnly()) {
        statusField->clear();
        return QApplication::beep();
    }
    const bool entireText = replaceAllScopeMatrix->checkedId() == entireTextTag;
    // An empty selection gives an empty scope, in which no literal match is found.
    const TextRange scope = entireText ? TextRange{0, view->length()} : view->selectedRange();
    if (const int count = replaceMatches(*view, findAll(view->text(), scope, searchOfFields())))
        statusField->setText(QString::asprintf("%d replaced", count));
    else
        reportNotFound();
}

void TextFinder::takeFindStringFromSelection()
{
    if (const QZTextView* view = focusedTextViewOfMainWindow())
        setFindString(view->currentlySelectedText());
}

void TextFinder::takeReplaceStringFromSelection()
{
    // The replace string stays in its field; only the find string goes to the shared file.
    if (const QZTextView* view = focusedTextViewOfMainWindow())
        showSelected(*replaceTextField, view->currentlySelectedText());
}

void TextFinder::jumpToSelection()
{
    if (QZTextView* view = focusedTextViewOfMainWindow())
        view->ensureCursorVisible();
}

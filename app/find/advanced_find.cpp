/*
 * Searches the open documents for what the fields hold, lists the matches and replaces them once
 * the user agrees. Both actions read the fields into a Search and pass it to searchScope, which
 * returns the matches grouped by document, or nothing after telling the user of an invalid
 * expression. Finding fills the list, and choosing a row there shows its range in the preview.
 * Replacing uses a first search just for the count in its question, and a second one, after the
 * answer, for the ranges that it changes. Listed ranges date from their search, so they are
 * checked before they are shown.
 */
#include "app/find/advanced_find.h"

#include "app/documents/document_controller.h"
#include "app/documents/file_dialogs.h"
#include "app/find/document_preview.h"
#include "app/find/expression_help.h"
#include "app/find/match_list.h"
#include "platform/desktop/graphics/font.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

namespace {

constexpr int mostRecentSearches = 15;
constexpr QSize windowSize(760, 600);

class RUDStatusBarTextFieldCell : public QLabel {
public:
    RUDStatusBarTextFieldCell()
    {
        constexpr float smallSize = 11, nearlyBlack = 0.05f, opacity = 0.9f;
        // The messages quote what the user typed, which must not be read as markup.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        // The width of the text is ignored, so a long message cannot widen the window.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFont(Font::find("Helvetica", smallSize)->native());
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText,
                        QColor::fromRgbF(nearlyBlack, nearlyBlack, nearlyBlack, opacity));
        setPalette(colors);
    }
};

QComboBox* newSearchField(const QString& placeholder)
{
    auto* field = new QComboBox;
    field->setEditable(true);
    // noteRecentSearch keeps the list of recent texts, so the combo box must not add to it by
    // itself.
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setCompleter(nullptr);
    // Or else Return would swap the text for a recent one that differs in case.
    field->setDuplicatesEnabled(true);
    // Otherwise a long recent text would widen the field and the window with it.
    field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    field->lineEdit()->setPlaceholderText(placeholder);
    return field;
}

// Moves the text of the field to the top of its recent ones, without a second entry for it. The
// comparison heeds case, so "Foo" and "foo" are both kept.
void noteRecentSearch(QComboBox& field)
{
    const QString text = field.currentText();
    if (text.isEmpty())
        return;
    // For a new text findText gives -1, which removeItem ignores. Removing the current item can
    // change what the field shows, which is why the text was copied first.
    field.removeItem(field.findText(text));
    field.insertItem(0, text);
    // Indexes count from 0, so this drops the sixteenth entry. With fewer entries it does nothing.
    field.removeItem(mostRecentSearches);
    // Puts the text back into the field, where the changes to the list may have replaced it.
    field.setCurrentIndex(0);
}

// An empty replacement means deletion, and the question then says so.
QString replaceQuestion(int count, const Search& search)
{
    const QString number = QString::number(count);
    const QString &text = search.text, &replacement = search.replacement;
    if (replacement.isEmpty() && count == 1)
        return QString("Are you sure that you want to delete the one occurrence of %1?").arg(text);
    if (replacement.isEmpty())
        return QString("Are you sure that you want to delete %1 occurrences of %2?").arg(number, text);
    if (count == 1)
        return QString("Are you sure that you want to replace one occurrence of %1 with %2?")
            .arg(text, replacement);
    // All values go into one call of arg, which fills the places in a single pass. In a chain of
    // calls, a "%3" in the search text would itself be filled with the replacement.
    return QString("Are you sure that you want to replace %1 occurrences of %2 with %3?")
        .arg(number, text, replacement);
}

QString foundMessage(int count, const Search& search)
{
    if (count == 0)
        return QString("Could not find a match for search-string %1").arg(search.text);
    if (count == 1)
        return QString("Found one match for search-string %1").arg(search.text);
    return QString("Found %1 matches for search-string %2").arg(QString::number(count), search.text);
}

QString replacedMessage(int count, const Search& search)
{
    if (count == 1)
        return QString("Replaced one occurrence of %1 with %2").arg(search.text, search.replacement);
    return QString("Replaced %1 occurrences of %2 with %3")
        .arg(QString::number(count), search.text, search.replacement);
}

} // namespace

RUDAdvancedFindController& RUDAdvancedFindController::sharedInstance()
{
    // Held by pointer, so no destructor runs at exit, when the application object may already be
    // gone.
    static auto* shared = new RUDAdvancedFindController;
    return *shared;
}

RUDAdvancedFindController::RUDAdvancedFindController()
    : Panel("Advanced Find and Replace", "AdvancedFind"),
      findSearchField(newSearchField("Find")),
      replaceSearchField(newSearchField("Replace with")),
      currentDocumentScope(new QRadioButton("&Current document")),
      allDocumentsScope(new QRadioButton("&All documents")),
      setUseRegularExpressionsButton(new QCheckBox("Regular &expressions")),
      setSearchInSelectionButton(new QCheckBox("In &selection")),
      setIgnoreCaseButton(new QCheckBox("&Ignore case")),
      findResultsOutlineView(new MatchList),
      mPreview(new DocumentPreview),
      findResultTextField(new RUDStatusBarTextFieldCell)
{
    auto* advancedFindSplitView = new QSplitter(Qt::Vertical);
    advancedFindSplitView->addWidget(findResultsOutlineView);
    advancedFindSplitView->addWidget(mPreview);
    // Equal sizes share the height evenly between list and preview. The splitter scales them to
    // the room it really has.
    advancedFindSplitView->setSizes({windowSize.height(), windowSize.height()});
    mPreview->setFrameShape(QFrame::StyledPanel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(makeFields());
    column->addLayout(makeOptions());
    column->addWidget(advancedFindSplitView, 1);
    column->addWidget(findResultTextField);
    // Tab goes from one field straight to the other, past the Find button between them.
    setTabOrder(findSearchField, replaceSearchField);
    resize(windowSize);

    connect(findResultsOutlineView, &MatchList::itemSelectionChanged, this,
            &RUDAdvancedFindController::outlineViewSelectionDidChange);
}

// Return in a field does the same as the button beside it.
QLayout* RUDAdvancedFindController::makeFields()
{
    auto* rows = new QVBoxLayout;
    const auto addRow = [&](QComboBox* field, const QString& title, const std::function<void()>& action) {
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        addButton(*row, title, action);
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, action);
        rows->addLayout(row);
    };
    addRow(findSearchField, "&Find", [this] { findAction(); });
    addRow(replaceSearchField, "&Replace", [this] { replaceAction(); });
    return rows;
}

QLayout* RUDAdvancedFindController::makeOptions()
{
    auto* row = new QHBoxLayout;
    // The clicked signal comes from the user and not from setChecked, so this starts no search.
    // The check boxes are not connected: a change to them counts from the next search on.
    currentDocumentScope->setChecked(true);
    for (QRadioButton* scope : {currentDocumentScope, allDocumentsScope}) {
        row->addWidget(scope);
        connect(scope, &QRadioButton::clicked, this, &RUDAdvancedFindController::searchScopeChanged);
    }
    row->addStretch();
    for (QCheckBox* option :
         {setIgnoreCaseButton, setSearchInSelectionButton, setUseRegularExpressionsButton})
        row->addWidget(option);
    addButton(*row, "S&yntax", showRegularExpressionsHelpPanel);
    return row;
}

void RUDAdvancedFindController::showAdvancedFindWindow()
{
    // Typing then replaces the previous search text.
    findSearchField->lineEdit()->selectAll();
    findSearchField->setFocus();
    orderFront();
}

void RUDAdvancedFindController::hideEvent(QHideEvent* event)
{
    // A hidden window thus keeps no view on a document. The list of matches stays.
    mPreview->clear();
    Panel::hideEvent(event);
}

Search RUDAdvancedFindController::searchOfFields() const
{
    return {findSearchField->currentText(), replaceSearchField->currentText(),
            setIgnoreCaseButton->isChecked(), setUseRegularExpressionsButton->isChecked()};
}

// The handler belongs to the whole function: one invalid expression discards the matches of
// earlier documents too, and callers get nothing instead of a partial result.
auto RUDAdvancedFindController::searchScope(const Search& search) -> std::optional<Results>
try {
    Results results;
    for (MyDocument* document : documents()) {
        if (!allDocumentsScope->isChecked() && document != frontDocument())
            continue;
        const QZTextView& view = document->textView();
        // Each document in scope is searched within its own selection, not within that of the
        // front document.
        const TextRange range =
            setSearchInSelectionButton->isChecked() ? view.selectedRangeOrAll() : TextRange{0, view.length()};
        std::vector<Match> matches = findAll(view.text(), range, search);
        results.count += int(matches.size());
        if (!matches.empty())
            results.documents.push_back({document, std::move(matches)});
    }
    return results;
} catch (const InvalidExpression& invalid) {
    findResultsOutlineView->clear();
    showAlert(*this, windowTitle(), QString("%1 is not a valid regular expression").arg(invalid.text));
    return std::nullopt;
}

void RUDAdvancedFindController::findAction()
{
    noteRecentSearch(*findSearchField);
    // Done before the search, so that old matches also go when the text is empty or the expression
    // invalid.
    findResultsOutlineView->clear();
    Search search = searchOfFields();
    // Finding does not depend on what the other field holds.
    search.replacement.clear();
    const auto results = search.text.isEmpty() ? std::nullopt : searchScope(search);
    if (!results)
        return;
    for (const DocumentMatches& each : results->documents)
        findResultsOutlineView->addDocument(*each.document, each.matches);
    findResultTextField->setText(foundMessage(results->count, search));
}

// Repeats the search at once, so that the list fits the chosen scope.
void RUDAdvancedFindController::searchScopeChanged()
{
    if (!findSearchField->currentText().isEmpty())
        findAction();
}

void RUDAdvancedFindController::outlineViewSelectionDidChange()
{
    const MatchList::Place* place = findResultsOutlineView->selectedPlace();
    if (!place)
        return;
    mPreview->clear();
    // The list can outlive a document. This compares pointers without following them, and the
    // message uses the name stored in the row. For an open document the range must still fit: one
    // that ends at 95 is not shown in a text that now has 80 characters.
    if (!documents().contains(place->document))
        showAlert(*this, windowTitle(),
                  QString("The document %1 is no longer open").arg(place->documentName));
    else if (place->range.end() <= place->document->textView().length())
        mPreview->showRange(*place->document, place->range);
}

void RUDAdvancedFindController::replaceAction()
{
    noteRecentSearch(*findSearchField);
    noteRecentSearch(*replaceSearchField);
    const Search search = searchOfFields();
    const auto results = searchScope(search);
    if (!results)
        return;
    if (results->count > 0)
        return confirmReplacing(results->count, search);
    findResultTextField->setText(foundMessage(0, search));
    QApplication::beep();
}

// The answer arrives through the finished signal, after this method has returned.
void RUDAdvancedFindController::confirmReplacing(int count, const Search& search)
{
    auto* sheet = new QMessageBox(QMessageBox::Question, "Confirm", replaceQuestion(count, search),
                                  QMessageBox::Cancel, this);
    sheet->setTextFormat(Qt::PlainText);
    sheet->setInformativeText("Remember that you can always Undo any changes");
    QPushButton* confirm =
        sheet->addButton(search.replacement.isEmpty() ? "Delete" : "Replace", QMessageBox::AcceptRole);
    sheet->setDefaultButton(confirm);
    // Captured by value, since the caller's search is gone by the time of the answer. The clicked
    // button is compared because the result code of a message box with custom buttons is not a
    // plain yes or no.
    connect(sheet, &QDialog::finished, this, [=, this] {
        if (sheet->clickedButton() == confirm)
            performReplaces(search);
    });
    openSheet(sheet);
}

// The texts may have changed while the user thought, so they are searched again.
void RUDAdvancedFindController::performReplaces(const Search& search)
{
    const auto results = searchScope(search);
    if (!results)
        return;
    // The listed ranges no longer fit once the texts change.
    findResultsOutlineView->clear();
    mPreview->clear();

    int count = 0;
    for (const DocumentMatches& each : results->documents) {
        QZTextView& view = each.document->textView();
        // Replacing may move the insertion point, so it is put back at the position where the
        // selection began, with nothing selected.
        const int selectionStart = view.selectedRange().location;
        count += replaceMatches(view, each.matches);
        view.setSelectedRange({selectionStart, 0});
    }
    // The number is what replaceMatches reported, not the one in the question.
    findResultTextField->setText(replacedMessage(count, search));
    orderFront();
}

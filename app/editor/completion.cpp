/*
 * Finds the run of word characters that ends at the insertion point, gathers the words that begin
 * with it and shows them in a popup at the cursor. Dictionary words come first, in their file's
 * order, then the sorted words of the text. Choosing one replaces the partial word, whose range is
 * worked out anew at that moment and not kept from when the list was made.
 */
#include "app/editor/completion.h"

#include "app/editor/text_view.h"
#include "foundation/files/paths.h"

#include <QAbstractItemView>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// A longer line gives several words.
constexpr int maxWordSize = 99;

bool isWordCharacter(QChar unit)
{
    return unit.isLetterOrNumber() || unit == '_';
}

QStringList sortedWordsOf(const QString& text)
{
    const QRegularExpression gaps("\\W+", QRegularExpression::UseUnicodePropertiesOption);
    QStringList words = text.split(gaps, Qt::SkipEmptyParts);
    words.removeDuplicates();
    words.sort();
    return words;
}

} // namespace

WordCompleter::WordCompleter(QZTextView& view) : QCompleter(&view), mView(view)
{
    setModel(&mOffered);
    setWidget(&view);
    setCompletionMode(UnfilteredPopupCompletion);
    connect(this, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& word) { mView.replace(partialWordRange(), word); });
}

void WordCompleter::offerCompletions()
{
    mOffered.setStringList(completionsFor(mView.textIn(partialWordRange())));
    if (mOffered.rowCount() == 0)
        return;
    popup()->setFont(mView.font());
    QRect place = mView.cursorRect();
    place.setWidth(popup()->sizeHintForColumn(0) + 2 * popup()->verticalScrollBar()->sizeHint().width());
    complete(place);
    popup()->setCurrentIndex(completionModel()->index(0, 0));
}

bool WordCompleter::claimsKey(const QKeyEvent& event)
{
    if (!popup()->isVisible())
        return false;
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape}) {
        if (event.key() == key)
            return true;
    }
    // A key without text, such as an arrow, leaves the list open; one that types closes it and is
    // not claimed.
    if (!event.text().isEmpty())
        popup()->hide();
    return false;
}

TextRange WordCompleter::partialWordRange() const
{
    // In "foo.ba" with the insertion point at 6 the loop stops at the dot and gives {4, 2}. Behind
    // a blank the length is 0, and no word is ruled out.
    const int end = mView.selectedRange().end();
    int start = end;
    while (start > 0 && isWordCharacter(mView.document()->characterAt(start - 1)))
        --start;
    return {start, end - start};
}

QStringList WordCompleter::completionsFor(const QString& partialWord)
{
    QStringList fromText = sortedWordsOf(mView.text());
    // The partial word itself stands in the text, and would be offered as its own completion.
    fromText.removeAll(partialWord);
    QStringList words = loadCompletionDict() ? *mCompletionDict + fromText : fromText;
    words.removeIf([&](const QString& word) { return !word.startsWith(partialWord); });
    words.removeDuplicates();
    return words;
}

bool WordCompleter::loadCompletionDict()
{
    // A list once read is kept, while a failed open is tried again at the next call.
    if (mCompletionDict)
        return true;
    QFile file(QString::fromStdString(qz_GetUserAppSupportDirectory() + "/qzlang_completion_dict"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    mCompletionDict.emplace();
    for (char line[maxWordSize + 1]; file.readLine(line, sizeof line) > 0;)
        *mCompletionDict += QString::fromUtf8(line).remove('\n');
    return true;
}

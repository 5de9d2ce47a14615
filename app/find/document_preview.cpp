/*
 * Shows a second, temporary view on the text of an open document. The view shares the main view's
 * QTextDocument, so edits in either appear in both, and it has the document as its delegate. An
 * event filter on the document keeps the line width in step and drops the view when the document
 * leaves the open ones. At most one view exists, since showRange clears the one before.
 */
#include "app/find/document_preview.h"

#include "app/documents/document_controller.h"

#include <QEvent>

void DocumentPreview::showRange(MyDocument& document, TextRange range)
{
    clear();
    const QZTextView& mainView = document.textView();
    mCurrentDocument = &document;
    mTextView = new QZTextView(document);
    mTextView->setFont(mainView.font());
    mTextView->setReadOnly(mainView.isReadOnly());
    mTextView->setAcceptRichText(document.isRichText());
    // One text has one width of line, which its own window decides.
    mTextView->setLineWrapMode(QTextEdit::FixedPixelWidth);
    mTextView->setLineWrapColumnOrWidth(mainView.viewport()->width());
    mTextView->setDocument(mainView.document());
    mTextView->resize(size());
    addWidget(mTextView);
    mTextView->show();
    mTextView->setSelectedRange(range);
    document.installEventFilter(this);
}

void DocumentPreview::clear()
{
    if (!mTextView)
        return;
    MyDocument& document = *std::exchange(mCurrentDocument, nullptr);
    document.removeEventFilter(this);
    // The document must not keep as its active view one that is about to be deleted.
    if (&document.activeTextView() == mTextView)
        document.setActiveTextView(document.textView());

    // Code that was evaluated in the view may still be running.
    removeWidget(mTextView);
    // The deletion comes later, when the shared text may be gone, so the view lets go of it now.
    mTextView->setDocument(nullptr);
    std::exchange(mTextView, nullptr)->deleteLater();
}

bool DocumentPreview::eventFilter(QObject*, QEvent* event)
{
    if (!documents().contains(mCurrentDocument))
        clear();
    else if (event->type() == QEvent::Resize)
        mTextView->setLineWrapColumnOrWidth(mCurrentDocument->textView().viewport()->width());
    // The document still handles the event itself.
    return false;
}

// A document whose file another program changed or removed. The file is looked at whenever the watcher
// hears of a change, whenever the window comes to the front, and before each save, so a save never
// overwrites what the user has not seen.
#include "app/documents/document.h"
#include "app/documents/file_dialogs.h"
#include "app/editor/code_colours.h"
#include "app/formats/syntax_colors.h"
#include "app/formats/text_runs.h"
#include "lang/runtime/post/post.h"

#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocumentFragment>

MyDocument::DiskState MyDocument::diskState() const
{
    if (mFileName.isEmpty() || mLoadIsDeferred)
        return DiskState::asKnown;
    const FileStamp now = stampOf(mFileName);
    if (now == mStamp)
        return DiskState::asKnown;
    return now.exists ? DiskState::changed : DiskState::removed;
}

void MyDocument::noteFileAsKnown()
{
    noteFileAsKnown(stampOf(mFileName));
}

// `known` may be older than the file: the watcher hears only of the changes after it is given the file, so
// one made since is looked at now.
void MyDocument::noteFileAsKnown(const FileStamp& known)
{
    mStamp = known;
    mToldOfChange = false;
    // A file that was renamed into place is a new one to the watcher.
    if (!mWatcher->files().isEmpty())
        mWatcher->removePaths(mWatcher->files());
    if (mStamp.exists)
        mWatcher->addPath(mFileName);
    if (stampOf(mFileName) != mStamp)
        mCheckSoon->start();
}

void MyDocument::checkFileOnDisk()
{
    if (mIsClosed)
        return;
    const QByteArray name = mTitle.toUtf8();
    switch (diskState()) {
    case DiskState::asKnown:
        return;
    case DiskState::removed:
        // From now on the text is kept nowhere else.
        post("%s was removed or moved away. Saving writes it anew.\n", name.constData());
        noteFileAsKnown();
        mTextView->document()->setModified(true);
        return;
    case DiskState::changed:
        if (!mTextView->document()->isModified()) {
            reloadFromFile();
            post("%s was changed by another program and has been read again. Undo brings back the text "
                 "before.\n",
                 name.constData());
        } else if (!std::exchange(mToldOfChange, true)) {
            post("%s was changed by another program, and this window has unsaved changes. Saving asks "
                 "which to keep.\n",
                 name.constData());
        }
        return;
    }
}

// In one step that undo takes back. The insertion point stays where it was, as far as the new text goes.
void MyDocument::reloadFromFile()
{
    QTextDocument fresh;
    fresh.setDefaultFont(mTextView->document()->defaultFont());
    const ReadResult result = readDocument(fresh, mFileName);
    if (!result) {
        post("%s could not be read again: %s\n", qUtf8Printable(mTitle), qUtf8Printable(result.error));
        noteFileAsKnown();
        return;
    }

    QTextDocument& text = *mTextView->document();
    const int insertionPoint = mTextView->selectedRange().location;
    QTextCursor all(&text);
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertFragment(QTextDocumentFragment(&fresh));
    for (const QByteArray& name : fresh.dynamicPropertyNames())
        text.setProperty(name, fresh.property(name));
    if (hasCodeExtension(mFileName) && !drawsSyntaxColours(text))
        colorizeRange(text, 0, lengthOf(text));
    all.endEditBlock();

    if (result.isPlainText)
        mFileType = plainTextType;
    else if (mFileType == plainTextType)
        mFileType = "";
    mTextView->setSelectedRange({std::min(insertionPoint, mTextView->length()), 0});
    text.setModified(false);
    noteFileAsKnown();
    if (result.hasStrayBytes)
        tellOfStrayBytes();
}

void MyDocument::askAboutOutsideChange(const Continuation& then)
{
    bringToFront();
    auto* question = new QMessageBox(
        QMessageBox::Warning, "Changed by Another Program",
        QString("\"%1\" was changed by another program since it was read or saved here.").arg(mTitle),
        QMessageBox::Cancel, this);
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText("Keep the text of this window and overwrite the file, or take the "
                                 "file's text in its place?");
    QPushButton* keep = question->addButton("&Keep My Text", QMessageBox::AcceptRole);
    QPushButton* take = question->addButton("&Take the File's Text", QMessageBox::RejectRole);
    question->setDefaultButton(QMessageBox::Cancel);
    connect(question, &QMessageBox::buttonClicked, this, [this, then, keep, take](QAbstractButton* button) {
        if (button == keep)
            saveTo(mFileName, mFileType, then);
        else if (button == take)
            reloadFromFile();
    });
    openSheet(question);
}

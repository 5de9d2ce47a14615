// A document and its file: reading, saving, and the questions that keep work from being lost.
#include "app/documents/document.h"
#include "app/documents/file_dialogs.h"
#include "app/editor/code_colours.h"
#include "app/editor/commands.h"
#include "app/formats/syntax_colors.h"
#include "app/help/help_files.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/post/post.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>

namespace {

QString usersDocumentsFolder()
{
    // The folder may not exist yet, so it is made before a dialog offers a place in it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return folder;
}

// Hands its argument back, so a return statement can be wrapped in it.
FileResult logged(const FileResult& reading)
{
    if (!reading)
        std::fprintf(stderr, "Error opening file: %s\n", qUtf8Printable(reading.error));
    return reading;
}

} // namespace

void MyDocument::setFileName(const QString& path)
{
    // An empty path clears the name but leaves the title, so an unnamed document can still be told
    // from others.
    mFileName = path;
    if (!path.isEmpty())
        setTitle(QFileInfo(path).fileName());
}

void MyDocument::preferHtml()
{
    if (mFileType != plainTextType)
        mFileType = htmlType;
}

FileResult MyDocument::readFromFile(const QString& path)
{
    setFileName(path);
    // Only an HTML file that the language opens is put off. The caller learns at once whether it
    // can be read, while the text comes from the main thread queue or with the first save,
    // whichever is earlier.
    if (!docCreatedFromLang || !hasHtmlExtension(path))
        return loadText();

    const FileResult result = logged(checkReadable(path));
    mLoadIsDeferred = bool(result);
    // With `this` as the owner, closeWindow can remove the task if the document closes before it
    // has run.
    if (mLoadIsDeferred)
        deferToMainThread([this] { finishDeferredLoad(); }, this);
    return result;
}

FileResult MyDocument::loadText()
{
    QTextDocument& text = *mTextView->document();
    // Turning undo off also empties the undo history, so the user cannot undo back past the load.
    text.setUndoRedoEnabled(false);
    const ReadResult result = readDocument(text, mFileName);
    mFileType = result.isPlainText ? plainTextType : "";
    mTextView->setSelectedRange({0, 0});
    // Plain code is coloured as it is drawn; a rich text keeps its colours among its formats.
    const bool isCode = hasCodeExtension(mFileName);
    // Drawing the colours is tried only for code that was read as plain text, and its result says
    // whether it was taken on. If not, or if the code is rich text, SyntaxColorize puts the
    // colours into the text. Other texts only have the drawing turned off.
    if (!(isCode && result.isPlainText && drawSyntaxColours(text, true))) {
        drawSyntaxColours(text, false);
        if (isCode) {
            if (!result.isPlainText)
                setTextFont(*mTextView, {0, mTextView->length()}, defaultFont());
            SyntaxColorize(*mTextView);
        }
    }
    text.setUndoRedoEnabled(true);
    // This follows the colouring, because a change of format also marks a QTextDocument as
    // modified.
    text.setModified(false);
    noteFileAsKnown();
    if (result.hasStrayBytes)
        tellOfStrayBytes();
    return logged(result);
}

void MyDocument::tellOfStrayBytes() const
{
    post("%s holds bytes that are not UTF-8. They are shown marked, and saved as they are.\n",
         qUtf8Printable(mFileName));
}

// A document that is empty for want of its text must not be saved over the file.
void MyDocument::finishDeferredLoad()
{
    // Both the queue and a save come here, and the flag lets only the first of them load. After a
    // failure the exchange gives the path to the message and leaves the name empty, so the next
    // save asks for a place.
    if (!std::exchange(mLoadIsDeferred, false))
        return;
    if (const FileResult result = loadText(); !result)
        showFileError(this, FileAction::open, std::exchange(mFileName, {}), result);
}

FileResult MyDocument::writeToFile(const QString& path, const QString& type)
{
    // Nothing of the document has changed at this point, so a refusal leaves its name, type and
    // edited mark as they were.
    if (const FileResult writable = checkWritable(path); !writable)
        return writable;
    // What another program writes there from the moment that the file is in place must show as its change.
    FileStamp written;
    const FileResult result = writeDocument(*mTextView->document(), path, type, &written);
    if (result) {
        if (path != mFileName)
            setFileName(path);
        mFileType = type;
        // This also makes the next typing a new undo step.
        mTextView->document()->setModified(false);
        if (written.exists)
            noteFileAsKnown(written);
        else
            noteFileAsKnown();
    }
    return result;
}

FileResult MyDocument::writeCopy(const QString& path) const
{
    return writeDocument(*mTextView->document(), path, mFileType);
}

void MyDocument::takeRecoveredText(const QString& path, const QString& title, const QString& type,
                                   const FileStamp& known)
{
    // The name is set directly, since setFileName would derive the title from the path, and the
    // recovered title is given separately.
    mFileName = path;
    mFileType = type;
    setTitle(title);
    noteFileAsKnown();
    // The older stamp goes in last, so that a later save compares the disk with the time of the
    // copy.
    mStamp = known;
    // Reading the copy left the text marked as unmodified. Without this, closing the document
    // would drop the recovered work without a question.
    mTextView->document()->setModified(true);
}

void MyDocument::saveTo(const QString& path, const QString& type, const Continuation& then)
{
    // `then` often closes the document or moves on to the next one, so it must not run after a
    // failed write. It may be empty, and calling an empty std::function throws.
    if (const FileResult result = writeToFile(path, type); !result)
        showFileError(this, FileAction::save, path, result);
    else if (then)
        then();
}

void MyDocument::save(const Continuation& then)
{
    // The text must be here before anything is written, or an empty document would replace the
    // file.
    finishDeferredLoad();
    if (mFileName.isEmpty() || isInstalledHelpPath(mFileName))
        return saveAs(then);
    // A file that was removed does not count as changed, so saving simply writes it anew.
    if (diskState() != DiskState::changed)
        return saveTo(mFileName, mFileType, then);
    // Saving a text that has not changed would only undo what the other program did.
    if (!mTextView->document()->isModified()) {
        checkFileOnDisk();
        if (then)
            then();
    } else {
        askAboutOutsideChange(then);
    }
}

// A help page is offered a place of the user's own.
void MyDocument::saveAs(const Continuation& then)
{
    // This comes before the name is read, because a failed load empties it.
    finishDeferredLoad();
    QString name = mFileName.isEmpty() ? mTitle : mFileName;
    if (isInstalledHelpPath(mFileName))
        name = QDir(usersDocumentsFolder()).filePath(QFileInfo(mFileName).fileName());
    // The dialog is a child of this window and is the context of its own connections, so the
    // callback cannot run after the document is gone.
    askWhereToSave(*this, name, mFileType,
                   [this, then](const QString& path, const QString& type) { saveTo(path, type, then); });
}

void MyDocument::askToSave(const Continuation& then)
{
    if (!isDocumentEdited())
        return then();
    bringToFront();
    auto* question = new QMessageBox(QMessageBox::Warning, "Unsaved Changes",
                                     QString("Save the changes to \"%1\"?").arg(mTitle),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setTextFormat(Qt::PlainText);
    question->setDefaultButton(QMessageBox::Save);
    // Returns before the user answers. Cancel matches neither branch, so `then` is dropped and
    // whatever was waiting for it, such as closing, does not happen. Save passes `then` on, to run
    // only once the file is written.
    connect(question, &QDialog::finished, this, [this, then](int answer) {
        if (answer == QMessageBox::Save)
            save(then);
        else if (answer == QMessageBox::Discard)
            then();
    });
    openSheet(question);
}

// A document and its window: one text view, or two on the same text while the window is split. Code,
// plain text, rich text and help pages are all of this kind. A language object may be bound to it, which
// then hears of its focus, keys, clicks and closing. Main thread only.
//
// Questions to the user are sheets that run no loop of their own, so the document may close under them.
#pragma once

#include "app/editor/text_view.h"
#include "app/formats/document_file.h"
#include "app/formats/file_stamp.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/memory/rooted.h"
#include "platform/desktop/graphics/geometry.h"

#include <QMainWindow>
#include <functional>

class QFileSystemWatcher;
class QSplitter;
class QTimer;
struct KroSymbol;

// Set while the language itself makes, opens or raises a document, which then does not call back.
inline bool docCreatedFromLang = false;

// What new documents begin with.
inline bool defaultDocumentUseAutoInOutDent = false;
QFont& defaultFont();

class MyDocument : public QMainWindow, public NativeObject, public TextViewDelegate {
public:
    using Continuation = std::function<void()>;

    // Only the document controller makes documents.
    MyDocument();
    ~MyDocument() override;

    QZTextView& textView() const { return *mTextView; }
    // The view that last had the focus. Commands act on it.
    QZTextView& activeTextView() const { return *mActiveTextView; }
    QList<QZTextView*> textViews() const;

    QString title() const { return mTitle; }
    void setTitle(const QString& title);

    // Makes its window the key window, in front of the others.
    void bringToFront();
    // Without asking. The document is deleted later.
    void closeWindow();

    // The language object. Under the language lock.

    KroObject* getQZObject() const override { return mWindowObj.object(); }
    void setQZObject(KroObject* object) { mWindowObj.set(object); }

    // Files

    QString fileName() const override { return mFileName; }
    void setFileName(const QString& path);

    // For a text with links. One that was read as plain text still stays plain until it is saved as another
    // type.
    void preferHtml();

    FileResult readFromFile(const QString& path);
    FileResult writeToFile(const QString& path, const QString& type);
    QString fileType() const { return mFileType; }
    // Leaves the document as it is, edited or not.
    FileResult writeCopy(const QString& path) const;
    // Puts a recovered copy's text in the place of a file's: the text is unsaved, and a save goes to `path`,
    // or asks where to when that is empty. `known` is the file as it was when the copy was made, so a save
    // asks when another program has changed it since.
    void takeRecoveredText(const QString& path, const QString& title, const QString& type,
                           const FileStamp& known);
    const FileStamp& knownFileStamp() const { return mStamp; }

    // These go on with `then` unless the user cancels or the file cannot be written.
    void save(const Continuation& then = {});
    void saveAs(const Continuation& then = {});
    void askToSave(const Continuation& then);

    // Never true for the post window, nor while prompting is off.
    bool isDocumentEdited() const;
    bool promptToSave() const { return mPromptToSave; }
    void setPromptToSave(bool prompts);
    void updateEditedMark();

    // Appearance

    // The font and the indenting that new documents get.
    void applyDefaultSettings();
    bool isRichText() const { return mTextView->acceptRichText(); }
    void setRichText(bool rich);
    void toggleRich();

    bool isSplit() const { return mTextView2; }
    void toggleSplitWindow();

    QZColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(QZColor color);
    QZColor selectedBackgroundColor() const { return mSelectedBackgroundColor; }
    void setSelectedBackgroundColor(QZColor color);

    // Has the class library make and bind a language object for a document that the user opened. The line
    // of the insertion point becomes the command line, and the insertion point stays where loading put it.
    void addDocument();

    // As the text views' delegate

    void sendSelection(const char* selector) override;
    void setActiveTextView(QZTextView& view) override { mActiveTextView = &view; }
    void clickedOnLink(const QString& link) override;
    void willReplaceText(TextRange range, const QString& replacement) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QZTextView* makeTextView();
    void setViewColor(QPalette::ColorRole role, QZColor color);
    void callQZLangWithMethod(const char* selector);

    FileResult loadText();
    void tellOfStrayBytes() const;
    void finishDeferredLoad();
    void saveTo(const QString& path, const QString& type, const Continuation& then);

    // Changes that another program makes to the file. The document's own reading and saving are not.
    enum class DiskState { asKnown, changed, removed };
    DiskState diskState() const;
    void noteFileAsKnown();
    void noteFileAsKnown(const FileStamp& known);
    void checkFileOnDisk();
    void reloadFromFile();
    void askAboutOutsideChange(const Continuation& then);

    QSplitter* mSplitView;
    QZTextView* mTextView;
    QZTextView* mTextView2 = nullptr;
    QZTextView* mActiveTextView;
    Rooted mWindowObj;
    QFileSystemWatcher* mWatcher;
    QTimer* mCheckSoon;
    FileStamp mStamp;
    bool mToldOfChange = false;

    QString mTitle, mFileName, mFileType;
    bool mPromptToSave = true;
    bool mLoadIsDeferred = false;
    bool mIsClosed = false;
    QZColor mBackgroundColor, mSelectedBackgroundColor;
};

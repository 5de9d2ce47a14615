#include "app/documents/document.h"

#include "app/documents/document_controller.h"
#include "app/documents/post_window.h"
#include "app/editor/code_colours.h"
#include "app/editor/commands.h"
#include "app/editor/lazy_layout.h"
#include "app/formats/plain_text.h"
#include "app/formats/syntax_colors.h"
#include "app/help/help_commands.h"
#include "gui/windows/menus/main_menu.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "platform/desktop/graphics/font.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QCloseEvent>
#include <QFileSystemWatcher>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>

namespace {

void giveDefaultSettings(QZTextView& view)
{
    view.setDefaultFont(defaultFont());
    view.setUsesAutoInOutdent(defaultDocumentUseAutoInOutDent);
}

} // namespace

QFont& defaultFont()
{
    constexpr float size = 9;
    static auto* font = new QFont(Font::find("Monaco", size)->native());
    return *font;
}

MyDocument::MyDocument()
    : mSplitView(new QSplitter(Qt::Vertical, this)),
      mTextView(makeTextView()),
      mActiveTextView(mTextView),
      mWatcher(new QFileSystemWatcher(this)),
      mCheckSoon(new QTimer(this)),
      mBackgroundColor(fromQt(mTextView->palette().color(QPalette::Base))),
      mSelectedBackgroundColor(fromQt(mTextView->palette().color(QPalette::Highlight)))
{
    setMenuBar(newMenuBar(this));
    mSplitView->setChildrenCollapsible(false);
    setCentralWidget(mSplitView);
    mTextView->setFocus();
    connect(mTextView->document(), &QTextDocument::modificationChanged, this, &MyDocument::updateEditedMark);
    // A program that writes a file may do it in several steps, so the check waits for a pause.
    constexpr int pauseAfterChange = 200;
    mCheckSoon->setSingleShot(true);
    mCheckSoon->setInterval(pauseAfterChange);
    connect(mCheckSoon, &QTimer::timeout, this, &MyDocument::checkFileOnDisk);
    connect(mWatcher, &QFileSystemWatcher::fileChanged, mCheckSoon, qOverload<>(&QTimer::start));
}

// The views must go while their delegate is whole, and the second before the one whose text it shows.
MyDocument::~MyDocument()
{
    delete mTextView2;
    delete mTextView;
}

QZTextView* MyDocument::makeTextView()
{
    auto* view = new QZTextView(*this);
    view->setFrameShape(QFrame::NoFrame);
    // A long file is then laid out only where it is seen, so no key waits for the whole of it.
    LazyDocumentLayout::use(*view->document(), true);
    giveDefaultSettings(*view);
    mSplitView->addWidget(view);
    return view;
}

void MyDocument::applyDefaultSettings()
{
    for (QZTextView* view : textViews())
        giveDefaultSettings(*view);
}

QList<QZTextView*> MyDocument::textViews() const
{
    return isSplit() ? QList{mTextView, mTextView2} : QList{mTextView};
}

void MyDocument::setTitle(const QString& title)
{
    // Where Qt shows that the text is edited. Written twice, it stands for itself.
    const QString mark = "[*]";
    mTitle = title;
    setWindowTitle(QString(title).replace(mark, mark + mark) + mark);
}

void MyDocument::bringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // A window that opens now gets the keys from the window manager as it maps it. Asking for them as well
    // would be answered only once the program has seen the window mapped, which under load can come after
    // the user has gone back to another window, and would take the keys from that one.
    const bool opening = !isVisible();
    show();
    raise();
    if (!opening)
        activateWindow();
    noteFrontDocument(*this);
}

void MyDocument::closeWindow()
{
    if (std::exchange(mIsClosed, true))
        return;
    if (isPostWindow(*this))
        setPostWindow(nullptr);
    callQZLangWithMethod("closed");
    enterLanguageNow(OSAccess::Denied, [this](LanguageEntry&) { setQZObject(nullptr); });

    retire();
    removeDeferredOperationsFor(this);
    removeDocument(*this);
    close();
    deleteLater();
}

void MyDocument::closeEvent(QCloseEvent* event)
{
    event->setAccepted(mIsClosed);
    // Qt ignores a request to close that comes from inside this event.
    if (!mIsClosed && !isPostWindow(*this))
        askToSave(
            [this] { QMetaObject::invokeMethod(this, &MyDocument::closeWindow, Qt::QueuedConnection); });
}

void MyDocument::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || mIsClosed)
        return;
    if (isActiveWindow()) {
        noteFrontDocument(*this);
        QMetaObject::invokeMethod(this, &MyDocument::checkFileOnDisk, Qt::QueuedConnection);
    }
    if (!docCreatedFromLang)
        callQZLangWithMethod(isActiveWindow() ? "didBecomeKey" : "didResignKey");
}

void MyDocument::callQZLangWithMethod(const char* selector)
{
    // The call waits when it arises inside a primitive, and the document may close meanwhile.
    enterLanguage(OSAccess::Allowed, [self = slot(), selector](LanguageEntry& entry) {
        const auto* document = findNative<MyDocument>(self);
        KroObject* object = document ? document->getQZObject() : nullptr;
        if (!object)
            return;
        if (!object->isImmutable())
            object->slots()[0] = self;
        entry.send(object, selector);
    });
}

void MyDocument::sendSelection(const char* selector)
{
    ::sendSelection(activeTextView(), selector);
}

void MyDocument::addDocument()
{
    sendSelectionInPlace(activeTextView(), "addDocument");
}

void MyDocument::clickedOnLink(const QString& link)
{
    followLink(link, mFileName);
}

void MyDocument::willReplaceText(TextRange range, const QString& replacement)
{
    flashMatchingBracket(activeTextView(), range, replacement);
}

bool MyDocument::isDocumentEdited() const
{
    return mPromptToSave && !isPostWindow(*this) && mTextView->document()->isModified();
}

void MyDocument::setPromptToSave(bool prompts)
{
    mPromptToSave = prompts;
    updateEditedMark();
}

void MyDocument::updateEditedMark()
{
    setWindowModified(isDocumentEdited());
}

void MyDocument::setRichText(bool rich)
{
    for (QZTextView* view : textViews())
        view->setAcceptRichText(rich);
    QTextDocument& text = *mTextView->document();
    // Rich text keeps its colours as formats, which it saves.
    if (rich && drawsSyntaxColours(text)) {
        drawSyntaxColours(text, false);
        colorizeRange(text, 0, mTextView->length());
    }
    if (rich)
        return;
    if (mTextView->length() > 0) {
        // Bytes that are not UTF-8 are text, not a format: they keep their mark.
        const std::vector<int> strays = strayBytesIn(text, 0, mTextView->length());
        cursorFor(text, {0, mTextView->length()}).setCharFormat({});
        markStrayBytes(text, 0, strays);
    }
    for (QZTextView* view : textViews()) {
        view->setDefaultFont(defaultFont());
        if (view->selectedRange().isEmpty())
            view->setCurrentCharFormat({});
    }
}

void MyDocument::toggleRich()
{
    setRichText(!isRichText());
    if (mTextView->length() > 0)
        mTextView->document()->setModified(true);
}

// One text has one width of line, so the views lie above each other.
void MyDocument::toggleSplitWindow()
{
    if (isSplit()) {
        mActiveTextView = mTextView;
        mTextView->setFocus();
        delete std::exchange(mTextView2, nullptr);
    } else {
        mTextView2 = makeTextView();
        mTextView2->setFont(mTextView->font());
        mTextView2->setPalette(mTextView->palette());
        mTextView2->setUsesAutoInOutdent(mTextView->usesAutoInOutdent());
        mTextView2->setAcceptRichText(isRichText());
        mTextView2->setReadOnly(mTextView->isReadOnly());
        mTextView2->setDocument(mTextView->document());
        mSplitView->setSizes({height(), height()});
    }
    for (QZTextView* view : textViews())
        view->setFrameShape(isSplit() ? QFrame::StyledPanel : QFrame::NoFrame);
}

// The insertion point needs no colour of its own: Qt draws it by inverting the background.
void MyDocument::setBackgroundColor(QZColor color)
{
    mBackgroundColor = color;
    setWindowOpacity(clipToUnit(color.alpha));
    setViewColor(QPalette::Base, {color.red, color.green, color.blue});
}

void MyDocument::setSelectedBackgroundColor(QZColor color)
{
    mSelectedBackgroundColor = color;
    setViewColor(QPalette::Highlight, color);
}

void MyDocument::setViewColor(QPalette::ColorRole role, QZColor color)
{
    QPalette colors = mTextView->palette();
    colors.setColor(role, toQt(color));
    for (QZTextView* view : textViews())
        view->setPalette(colors);
}

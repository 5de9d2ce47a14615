/*
 * Puts the code editor's text view into a language window and handles its keys, links and files. A
 * clicked link is turned into a file URL, offered to the language, and opened in this view if the
 * language does not take it; if that fails, a help page is tried instead. Opening a text file
 * records its path, against which later relative links are resolved.
 */
#include "app/views/window_text_view.h"

#include "app/documents/document.h"
#include "app/editor/commands.h"
#include "app/formats/document_file.h"
#include "app/formats/syntax_colors.h"
#include "app/help/help_commands.h"
#include "app/help/help_files.h"
#include "gui/views/tree/top_view.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/entry.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

// Accepts an absolute path or a file URL. A web address or a relative name such as "notes.txt"
// gives nothing.
std::optional<QString> localPathOf(const QString& address)
{
    if (QDir::isAbsolutePath(address))
        return address;
    const QUrl url(address);
    if (url.isLocalFile())
        return url.toLocalFile();
    return std::nullopt;
}

} // namespace

QZCocoaTextView::QZCocoaTextView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : WidgetView(parent, object, bounds, new QZTextView(*this)), mTextView(widgetAs<QZTextView>())
{
    mTextView.setAcceptRichText(true);
    mTextView.setDefaultFont(defaultFont());
    mTextView.setLineWrapMode(QTextEdit::WidgetWidth);
    mTextView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void QZCocoaTextView::sendSelection(const char* selector)
{
    ::sendSelection(mTextView, selector);
}

void QZCocoaTextView::executeSelection()
{
    if (mEnterExecutesSelection)
        sendSelection("interpretPrintCmdLine");
}

bool QZCocoaTextView::handleKeyDown(const QKeyEvent& event)
{
    if (!mUsesTabToFocusNextView || event.type() != QEvent::KeyPress)
        return false;
    // The keypad flag is dropped before comparing. Qt reports Shift+Tab as Key_Backtab with Shift
    // still set, hence the different modifiers for the two keys.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool isTab = event.key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
    const bool isBackTab = event.key() == Qt::Key_Backtab && modifiers == Qt::ShiftModifier;
    if (!isTab && !isBackTab)
        return false;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry&) {
        if (isDestroyed())
            return;
        if (isTab)
            top()->tabPrevFocus();
        else
            top()->tabNextFocus();
    });
    // The key counts as handled even if the view was destroyed meanwhile, so no tab reaches the
    // text.
    return true;
}

bool QZCocoaTextView::linkAction(const QString& link)
{
    // The offset is looked up once and kept. It is negative if the class has no such variable, and
    // the link then counts as not taken.
    static const int index = instVarOffset("QZTextView", "linkAction");
    bool handled = false;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        KroObject* view = object();
        if (index < 0 || !view || index >= view->size || view->slots()[index].isNil())
            return;
        // Set before the send, so the link is taken whatever the action answers.
        handled = true;
        const std::string text = link.toStdString();
        entry.send(view, "doLinkAction", text, text);
    });
    return handled;
}

void QZCocoaTextView::clickedOnLink(const QString& link)
{
    QString target;
    // Help links are tried first. A one-letter scheme, as in "c:/notes", is not taken for a URL
    // and falls through to the path cases; schemes other than file are dropped silently.
    if (const auto topic = topicOfHelpLink(link)) {
        const auto page = pathOfHelpFileFor(*topic);
        if (!page)
            return warnOfInvalidLink(link);
        target = QUrl::fromLocalFile(*page).toString();
    } else if (const QUrl url(link); !url.scheme().isEmpty() && url.scheme().size() > 1) {
        if (!url.isLocalFile())
            return;
        target = url.toString();
    } else if (link.startsWith('/')) {
        target = QUrl::fromLocalFile(link).toString();
    } else {
        // With mPath /help/a/x.txt, the link "../b.txt" leads to /help/b.txt. Before any text file
        // is opened, the current directory serves as the base.
        const QString folder = mPath.isEmpty() ? QDir::currentPath() : QFileInfo(mPath).absolutePath();
        target = QUrl::fromLocalFile(QDir::cleanPath(QDir(folder).absoluteFilePath(link))).toString();
    }
    if (!linkAction(target))
        openLinkTarget(QUrl(target).toLocalFile());
}

void QZCocoaTextView::openLinkTarget(const QString& path)
{
    // Only a message: the opening is still tried, and its failure leads to the help fallback
    // below.
    if (!QFile::exists(path))
        std::fputs("file doesn't exist at path\n", stderr);
    if (open(path) == primOk)
        return;
    std::fprintf(stderr, "url path %s\n", qUtf8Printable(path));
    openHelpInPlaceOf(path, [this](const QString& page) { return open(page) == primOk; });
}

int QZCocoaTextView::open(const QString& address)
{
    const auto path = localPathOf(address);
    if (!path)
        return primFailed;
    // primOk means here only that the loading is queued. A page that then cannot be read leaves
    // the old text, and mPath does not change.
    if (hasHtmlExtension(*path)) {
        // Skipped when the view is gone meanwhile.
        QTimer::singleShot(0, &mTextView, [this, path = *path] {
            QTextDocument page;
            if (!isDestroyed() && readDocument(page, path)) {
                mTextView.setPlainText({});
                QTextCursor(mTextView.document()).insertFragment(QTextDocumentFragment(&page));
            }
        });
        return primOk;
    }
    // Read first, so that a file that cannot be read leaves the text as it was.
    QTextDocument read;
    read.setDefaultFont(mTextView.font());
    if (const ReadResult result = readDocument(read, *path); !result) {
        std::fprintf(stderr, "Error opening file: %s\n", qUtf8Printable(result.error));
        return primFailed;
    }
    // The text is replaced inside the existing document, so the view keeps its own QTextDocument.
    mTextView.setPlainText({});
    QTextCursor(mTextView.document()).insertFragment(QTextDocumentFragment(&read));
    if (hasCodeExtension(*path)) {
        mTextView.setDefaultFont(defaultFont());
        SyntaxColorize(mTextView);
    }
    mTextView.setSelectedRange({0, 0});
    mTextView.horizontalScrollBar()->setValue(0);
    mTextView.verticalScrollBar()->setValue(0);
    // Reached only after a successful read, so a failed one leaves the base for relative links as
    // it was.
    mPath = *path;
    return primOk;
}

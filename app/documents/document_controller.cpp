/*
 * Keeps two lists of the open documents, one in opening order and one with the last focused window
 * first. Opening by path first looks for a document that already shows that file, and otherwise
 * reads into a new one held by a unique_ptr, so a failed read destroys it before it is listed.
 * addDocument then places the window, lists it, starts the language if this is the first one
 * without a file, and shows it. A closing document takes itself off both lists through
 * removeDocument.
 */
#include "app/documents/document_controller.h"

#include "app/controller.h"
#include "app/documents/file_dialogs.h"
#include "app/documents/post_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <memory>

namespace {

// Documents cascade on the left of the screen, and the post window stands on their right.
constexpr int screenMargin = 24, cascadeStep = 28, numCascadePlaces = 6;
constexpr QSize largestDocumentSize(820, 760), largestPostWindowSize(560, 760);
constexpr double documentsShareOfWidth = 0.6;

QList<MyDocument*> gDocuments;
QList<MyDocument*> gFrontToBack;
bool firstWindow = true;

QRect usableScreen()
{
    return QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(QMargins() + screenMargin);
}

QSize documentSize()
{
    const QRect screen = usableScreen();
    // Half the depth of the cascade comes off the height: 6 * 28 / 2 = 84. A usable area of 1872
    // by 1032 gives 1123 by 948, which the bound cuts to 820 by 760.
    const int height = screen.height() - numCascadePlaces * cascadeStep / 2;
    return QSize(int(screen.width() * documentsShareOfWidth), height).boundedTo(largestDocumentSize);
}

void placeDocument(MyDocument& document)
{
    // The document is not in the list yet. With only the post window listed the offset is 0, with
    // one more document 28, and with seven listed 6 % 6 brings it back to 0.
    const int offset = int((gDocuments.size() - 1) % numCascadePlaces) * cascadeStep;
    document.resize(documentSize());
    document.move(usableScreen().topLeft() + QPoint(offset, offset));
}

void placePostWindow(MyDocument& document)
{
    const QRect room = usableScreen().adjusted(documentSize().width() + screenMargin, 0, 0, 0);
    document.resize(QSize(room.width(), documentSize().height()).boundedTo(largestPostWindowSize));
    document.move(room.topLeft());
}

void startWithPostWindow(MyDocument& document)
{
    document.setTitle("Post Window");
    // This must come before the start, which may already post what the compiler says.
    setPostWindow(&document);
    QZVirtualMachine::sharedInstance().start();
}

MyDocument& addDocument(std::unique_ptr<MyDocument> owned)
{
    // From now on it deletes itself when it closes.
    MyDocument& document = *owned.release();
    // The name is tested first, so a document with a file leaves firstWindow set for a later
    // untitled one.
    const bool startsLanguage = document.fileName().isEmpty() && std::exchange(firstWindow, false);
    if (startsLanguage)
        placePostWindow(document);
    else
        placeDocument(document);
    gDocuments += &document;

    if (startsLanguage)
        startWithPostWindow(document);
    document.bringToFront();
    if (!docCreatedFromLang)
        document.addDocument();
    return document;
}

QString unusedUntitledName()
{
    // Numbers are compared with the present titles, so one that a closed document had is used
    // again.
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? "Untitled" : QString("Untitled %1").arg(number);
        if (std::ranges::find(gDocuments, name, &MyDocument::title) == gDocuments.end())
            return name;
    }
}

MyDocument* findDocument(const QString& path)
{
    // Links are resolved, so two paths to one file match. The canonical path of a missing file is
    // empty, and so is that of an untitled document; without the test for empty the two would
    // match.
    const QString realPath = QFileInfo(path).canonicalFilePath();
    for (MyDocument* document : gDocuments) {
        if (!realPath.isEmpty() && QFileInfo(document->fileName()).canonicalFilePath() == realPath)
            return document;
    }
    return nullptr;
}

// Documents may open and close while the user thinks, so the list is searched again after each answer.
void reviewExcept(const QList<QPointer<MyDocument>>& reviewed, const MyDocument::Continuation& then)
{
    // Each call asks about one document at most, and the answer calls this again. A discarded
    // document still counts as edited, so without the `reviewed` list it would be asked about
    // again and again. A QPointer turns null when its document is deleted, so a new document at
    // the same address is not taken for a reviewed one.
    for (MyDocument* document : gDocuments) {
        if (document->isDocumentEdited() && !reviewed.contains(document))
            return document->askToSave([=] { reviewExcept(reviewed + QList{QPointer(document)}, then); });
    }
    then();
}

} // namespace

const QList<MyDocument*>& documents()
{
    return gDocuments;
}

MyDocument* frontDocument()
{
    return gFrontToBack.value(0);
}

MyDocument& openUntitledDocument()
{
    auto document = std::make_unique<MyDocument>();
    document->setTitle(unusedUntitledName());
    return addDocument(std::move(document));
}

MyDocument* openDocument(const QString& path)
{
    const QString fullPath = documentPathOf(QDir::cleanPath(QDir().absoluteFilePath(path)));
    if (MyDocument* open = findDocument(fullPath)) {
        open->bringToFront();
        return open;
    }
    auto document = std::make_unique<MyDocument>();
    const FileResult result = document->readFromFile(fullPath);
    if (result)
        return &addDocument(std::move(document));
    if (!docCreatedFromLang)
        showFileError(frontDocument(), FileAction::open, fullPath, result);
    return nullptr;
}

bool openRecoveredDocument(const QString& copy, const QString& path, const QString& title,
                           const QString& type, const FileStamp& known)
{
    auto document = std::make_unique<MyDocument>();
    if (!document->readFromFile(copy))
        return false;
    // Reading has given the document the name of the copy. The real one must be in place before
    // addDocument, which decides by the file name.
    document->takeRecoveredText(path, path.isEmpty() ? unusedUntitledName() : title, type, known);
    addDocument(std::move(document));
    return true;
}

void reviewEditedDocuments(const MyDocument::Continuation& then)
{
    reviewExcept({}, then);
}

void noteFrontDocument(MyDocument& document)
{
    // Taking it out first keeps each document in the list once, and works for one that is not
    // there yet.
    gFrontToBack.removeOne(&document);
    gFrontToBack.prepend(&document);
}

void removeDocument(MyDocument& document)
{
    // The document is deleted soon after this, so a pointer left in either list would dangle.
    gDocuments.removeOne(&document);
    gFrontToBack.removeOne(&document);
}

// What enters and leaves the text view by the clipboard and by dragging.
#include "app/editor/text_view.h"
#include "app/formats/attachments.h"
#include "app/formats/document_file.h"
#include "app/formats/links.h"
#include "app/formats/plain_text.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace {

// Which characters of a copy stand for bytes that are not UTF-8, as their places in its text.
constexpr const char* strayBytesMimeType = "application/x-quzari-stray-bytes";

QByteArray placesAsBytes(std::span<const int> places)
{
    QByteArrayList numbers;
    for (const int place : places)
        numbers += QByteArray::number(place);
    return numbers.join(',');
}

std::vector<int> placesOf(const QByteArray& bytes, qsizetype textLength)
{
    std::vector<int> places;
    for (const QByteArray& number : bytes.split(',')) {
        bool ok = false;
        const int place = number.toInt(&ok);
        if (ok && place >= 0 && place < textLength)
            places.push_back(place);
    }
    return places;
}

bool asksForRelativePaths(const QDropEvent& event)
{
    return event.modifiers() & Qt::ControlModifier;
}

QString stringLiteral(QString text)
{
    return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// Code that names the files: relative to `folder`, unless that is empty. Empty when there are none.
QString codeForFiles(const QMimeData& data, const QString& folder)
{
    QStringList names;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const auto relative = pathOfFileRelativeToBaseDir(url.toLocalFile(), folder);
        names += relative ? stringLiteral(*relative) + ".resolveRelative" : stringLiteral(url.toLocalFile());
    }
    return names.size() > 1 ? '[' + names.join(", ") + ']' : names.value(0);
}

} // namespace

// Paths cannot be relative to a document that was never saved.
bool QZTextView::refusesDrag(const QDropEvent& event) const
{
    return asksForRelativePaths(event) && mDelegate.fileName().isEmpty();
}

void QZTextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this || event->source() == viewport())
        mDelegate.mouseDown();
    QTextEdit::dragEnterEvent(event);
}

void QZTextView::dragMoveEvent(QDragMoveEvent* event)
{
    if (refusesDrag(*event))
        event->ignore();
    else
        QTextEdit::dragMoveEvent(event);
}

void QZTextView::dropEvent(QDropEvent* event)
{
    if (refusesDrag(*event))
        return event->ignore();
    const QString folder = asksForRelativePaths(*event) ? QFileInfo(mDelegate.fileName()).path() : QString();
    const QString code = codeForFiles(*event->mimeData(), folder);
    if (code.isEmpty())
        return QTextEdit::dropEvent(event);

    // This takes away the mark that followed the drag.
    QDragLeaveEvent leave;
    QTextEdit::dragLeaveEvent(&leave);
    const int position = cursorForPosition(event->position().toPoint()).position();
    if (!replace({position, 0}, code))
        return event->ignore();
    setSelectedRange({position, int(code.size())});
    // Told of a move, a file manager would delete the files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

QMimeData* QZTextView::createMimeDataFromSelection() const
{
    auto data =
        acceptRichText() ? richCopyOf(textCursor(), mDelegate.fileName()) : std::make_unique<QMimeData>();
    data->setText(currentlySelectedText());
    const TextRange range = selectedRange();
    if (const auto strays = strayBytesIn(*document(), range.location, range.length); !strays.empty())
        data->setData(strayBytesMimeType, placesAsBytes(strays));
    return data.release();
}

bool QZTextView::canInsertFromMimeData(const QMimeData* data) const
{
    return QTextEdit::canInsertFromMimeData(data)
           || (acceptRichText() && (data->hasImage() || data->hasFormat("text/rtf")));
}

void QZTextView::insertFromMimeData(const QMimeData* data)
{
    // Bytes come from plain text, whose copy has no formats of its own to keep.
    if (!isReadOnly() && data->hasFormat(strayBytesMimeType) && data->hasText())
        return insertKeepingStrayBytes(*data);
    if (isReadOnly() || !acceptRichText())
        return QTextEdit::insertFromMimeData(data);

    if (data->hasImage() && !data->hasText())
        textCursor().insertImage(formatOfAttachment(attachmentOfImage(data->imageData().value<QImage>())));
    else if (const auto rich = data->hasHtml() ? QTextDocumentFragment() : richTextOf(*data); !rich.isEmpty())
        textCursor().insertFragment(rich);
    else
        QTextEdit::insertFromMimeData(data);
    ensureCursorVisible();
}

void QZTextView::insertKeepingStrayBytes(const QMimeData& data)
{
    const QString text = data.text();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    const int start = cursor.selectionStart();
    cursor.insertText(text, withoutStrayByteMark(cursor.charFormat()));
    markStrayBytes(*document(), start, placesOf(data.data(strayBytesMimeType), text.size()));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

/*
 * Chooses the format in which a document is read or written, and offers selections as rich copies.
 * readDocument settles the path, reads the bytes and tries HTML, RTF and plain text in that order;
 * whichever fits replaces the content through refill. writeDocument sends plain text straight to
 * writeBytes and the rest to writeRichDocument, first turning drawn colours into formats. RichCopy
 * serves the clipboard from a coloured copy too, but converts it only when asked.
 */
#include "app/formats/document_file.h"

#include "app/editor/code_colours.h"

#include "app/formats/file_bytes.h"
#include "app/formats/html/html_renderer.h"
#include "app/formats/html/html_writer.h"
#include "app/formats/links.h"
#include "app/formats/plain_text.h"
#include "app/formats/rtf/rtf_reader.h"
#include "app/formats/rtf/rtf_writer.h"
#include "app/formats/rtf/rtfd_package.h"
#include "app/formats/text_runs.h"

#include <QDir>
#include <QMimeData>
#include <QTextDocument>
#include <malloc.h>

namespace {

// Reading a long file leaves the memory that held its bytes and their decoding free, but kept by the
// allocator for later, in the middle of what the text holds; the system gets it back at once instead.
void giveBackFreeMemory(qsizetype fileSize)
{
    constexpr qsizetype longFile = 1 << 20;
    if (fileSize >= longFile)
        malloc_trim(0);
}

constexpr const char* rtfMimeType = "text/rtf";
constexpr const char* htmlMimeType = "text/html";

bool hasExtension(const QString& path, const QStringList& extensions)
{
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

bool hasPlainExtension(const QString& path)
{
    return hasCodeExtension(path) || hasExtension(path, {"txt", "zindle"});
}

bool isPackage(const QString& path)
{
    // Both tests count: a regular file named .rtfd is no package.
    return hasExtension(path, {"rtfd"}) && QFileInfo(path).isDir();
}

bool looksLikeHtml(const QByteArray& bytes)
{
    constexpr qsizetype longestLeadIn = 1024;
    const QString start = decodeText(bytes.left(longestLeadIn)).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

FileResult readTextBytes(const QString& path, QByteArray& bytes)
{
    return readBytes(isPackage(path) ? QDir(path).filePath(packageTextName) : path, bytes);
}

// What is read is no edit: it cannot be undone, and does not count as a change.
template <typename Fill>
void refill(QTextDocument& text, Fill fill)
{
    // Turning undo off drops the old history as well; the setting is put back afterwards.
    const bool keepsUndo = text.isUndoRedoEnabled();
    text.setUndoRedoEnabled(false);
    text.clear();
    QTextCursor cursor(&text);
    cursor.beginEditBlock();
    fill(cursor);
    cursor.endEditBlock();
    text.setUndoRedoEnabled(keepsUndo);
    // Comes last, since filling the text marks it as modified.
    text.setModified(false);
}

void refillWithRichText(QTextDocument& text, const QTextDocumentFragment& content)
{
    refill(text, [&](QTextCursor& cursor) { cursor.insertFragment(content); });
}

FileResult readRichText(QTextDocument& text, const QByteArray& rtf, const QString& path)
{
    // Stays empty for a single RTF file, which has no folder to take attachments from.
    AttachmentLoader load;
    if (isPackage(path))
        load = [&](const QString& name) { return readPackageAttachment(path, name); };
    const auto content = readRtf(rtf, load);
    // Checked before refilling, so that damaged RTF leaves the old text in place.
    if (!content)
        return {"The rich text is damaged"};
    refillWithRichText(text, *content);
    return {};
}

QString withoutExtension(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    return extension.isEmpty() ? path : path.chopped(extension.size() + 1);
}

// Drawn colours are no formats of the text, so that a rich file or copy of it holds them as formats.
// Making the rich forms of a long copy takes seconds, and Select All offers one to X's primary selection.
class RichCopy final : public QMimeData {
public:
    RichCopy(std::function<void(QTextDocument&)> fill, QString documentPath)
        : mFill(std::move(fill)), mDocumentPath(std::move(documentPath))
    {
    }

    QStringList formats() const override
    {
        // Both rich types are offered before either exists; retrieveData makes them.
        QStringList all = QMimeData::formats();
        for (const char* type : {rtfMimeType, htmlMimeType}) {
            if (!all.contains(type))
                all += type;
        }
        return all;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != rtfMimeType && mimeType != htmlMimeType)
            return QMimeData::retrieveData(mimeType, type);
        // The first request for either type makes both. Clearing mFill frees what it captured and
        // marks the work as done, so later requests get the stored results.
        if (mFill) {
            QTextDocument copy;
            mFill(copy);
            mFill = nullptr;
            // A paste may land in another folder, where relative links would lead elsewhere.
            if (!mDocumentPath.isEmpty())
                convertRelativeLinksToAbsolute(copy, mDocumentPath);
            mRtf = writeRtf(copy);
            mHtml = copy.toHtml();
        }
        if (mimeType == rtfMimeType)
            return mRtf;
        return mHtml;
    }

private:
    mutable std::function<void(QTextDocument&)> mFill;
    QString mDocumentPath;
    mutable QByteArray mRtf;
    mutable QString mHtml;
};

FileResult writeRichDocument(QTextDocument& text, const QString& path, FileStamp* written)
{
    // The order matters: an HTML name wins even with attachments, an existing package is rewritten
    // in place, and only then does an attachment turn notes.rtf into notes.rtfd. Only the last
    // branch fills in the stamp; the two before it write to a path other than the one given.
    if (hasHtmlExtension(path))
        return writeHtml(text, path);
    if (isPackage(path))
        return writePackage(text, path);
    if (containsAttachments(text))
        return writePackage(text, withoutExtension(path) + ".rtfd");
    if (QFileInfo(path).suffix().isEmpty())
        return writeBytes(path + ".rtf", writeRtf(text));
    return writeBytes(path, writeRtf(text), written);
}

} // namespace

QString documentPathOf(const QString& path)
{
    const QFileInfo file(path);
    // Both notes.rtfd/ and notes.rtfd/TXT.rtf give notes.rtfd, while a TXT.rtf in an ordinary
    // folder keeps its path.
    if (file.fileName().isEmpty() || file.fileName() == packageTextName)
        return isPackage(file.path()) ? file.path() : path;
    return path;
}

bool hasHtmlExtension(const QString& path)
{
    return hasExtension(path, {"html", "htm"});
}

bool hasCodeExtension(const QString& path)
{
    return hasExtension(path, {"qz", "qzd"});
}

FileResult checkReadable(const QString& path)
{
    // The file is read whole and the bytes dropped, so that an error partway shows as well.
    QByteArray bytes;
    return readTextBytes(documentPathOf(path), bytes);
}

ReadResult readDocument(QTextDocument& text, const QString& anyPath)
{
    const QString path = documentPathOf(anyPath);
    QByteArray bytes;
    if (const FileResult read = readTextBytes(path, bytes); !read)
        return {read};

    // An HTML extension is enough by itself. The contents decide only when the extension is not a
    // plain one, so a .txt file holding HTML shows its source.
    if (hasHtmlExtension(path) || (!hasPlainExtension(path) && looksLikeHtml(bytes))) {
        refillWithRichText(text, HTMLRenderer::renderHTMLFragment(bytes, QFileInfo(path).absolutePath()));
        setDefaultTabsTo(text, htmlTabInterval);
        return {};
    }
    // A package counts as RTF whatever its bytes look like, so it is never taken for plain text.
    if (isRtf(bytes) || isPackage(path))
        return {readRichText(text, bytes, path)};
    PlainTextRead plain;
    refill(text, [&](QTextCursor&) { plain = readPlainText(text, bytes); });
    // The size is kept because clear sets it to 0, and the bytes must go before the trim can
    // return their memory.
    const qsizetype size = bytes.size();
    bytes.clear();
    giveBackFreeMemory(size);
    return {{}, true, plain.hasStrayBytes};
}

FileResult writeDocument(QTextDocument& text, const QString& path, const QString& type, FileStamp* written)
{
    // The type wins over the extension: notes.rtf with plainTextType is written as plain text.
    if (hasPlainExtension(path) || type == plainTextType)
        return writeBytes(path, plainTextBytes(text), written);
    if (!drawsSyntaxColours(text))
        return writeRichDocument(text, path, written);
    // The colours become formats of a separate document, so that saving does not add them to the
    // open one.
    QTextDocument coloured;
    QTextCursor all(&text);
    all.select(QTextCursor::Document);
    takeColouredCopy(all)(coloured);
    return writeRichDocument(coloured, path, written);
}

std::unique_ptr<QMimeData> richCopyOf(const QTextCursor& selection, const QString& documentPath)
{
    return std::make_unique<RichCopy>(takeColouredCopy(selection), documentPath);
}

QTextDocumentFragment richTextOf(const QMimeData& data)
{
    // Damaged RTF gives an empty fragment instead of an error.
    return readRtf(data.data(rtfMimeType)).value_or(QTextDocumentFragment());
}

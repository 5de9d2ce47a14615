// Reading and writing documents: plain text, RTF, RTFD and HTML. Nothing here knows of windows.
#pragma once

#include <QString>
#include <memory>

class QMimeData;
class QTextCursor;
class QTextDocument;
class QTextDocumentFragment;
struct FileStamp;

// The type of a document that is saved as plain text whatever its extension.
inline constexpr const char* plainTextType = "NSStringPboardType";
inline constexpr const char* htmlType = "QZ Help (HTML)";

struct FileResult {
    QString error; // empty on success
    explicit operator bool() const { return error.isEmpty(); }
};

struct ReadResult : FileResult {
    bool isPlainText = false;
    // Bytes that are not UTF-8, kept as they are.
    bool hasStrayBytes = false;
};

// The folder of an RTFD package when given its TXT.rtf, and any other path as it is.
QString documentPathOf(const QString& path);

bool hasHtmlExtension(const QString& path);
// Code files are set in the default font, and coloured, after they are read.
bool hasCodeExtension(const QString& path);

// Whether a file can be read at all, for one whose reading is put off.
FileResult checkReadable(const QString& path);

// Replaces the text. Plain text takes the document's default font, and the document remembers its
// encoding and line endings.
ReadResult readDocument(QTextDocument& text, const QString& path);

// Atomically, in the format that the extension or the type asks for. `written` is then the stamp of the new
// file, when the document is the one file at `path`, and else left as it was.
FileResult writeDocument(QTextDocument& text, const QString& path, const QString& type,
                         FileStamp* written = nullptr);

// What a copy of the selection offers besides the text that the caller gives it: RTF and HTML of its formats
// and drawn colours, taken now and made only when a paste or another program asks for one. Links are made
// absolute against `documentPath`, unless that is empty.
std::unique_ptr<QMimeData> richCopyOf(const QTextCursor& selection, const QString& documentPath);

// What pasted RTF holds. Empty when the data has none.
QTextDocumentFragment richTextOf(const QMimeData& data);

// Pictures and other files inside a text. An attachment is an image character that carries its bytes in its
// own format, so it survives copying and undo with no store beside the text.
#pragma once

#include <QSet>
#include <QTextFormat>
#include <optional>

class QImage;
class QTextDocument;

struct Attachment {
    QString fileName;
    QByteArray bytes;
};

// What `QTextCursor::insertImage` takes.
QTextImageFormat formatOfAttachment(const Attachment& attachment);
Attachment attachmentOfImage(const QImage& image, const QString& baseName = "Picture");

// Stands for a picture that could not be loaded, and keeps its address for the next save.
QString nameOfMissingPicture(const QString& address);
std::optional<QString> addressOfMissingPicture(const QString& name);

// Nothing for ordinary text and for a missing picture.
std::optional<Attachment> attachmentOf(const QTextDocument& text, const QTextCharFormat& format);
bool containsAttachments(const QTextDocument& text);

// Hands out names for the files of one folder: each a single component, and no two alike.
class AttachmentNames {
public:
    QString claim(const QString& wanted);

private:
    QSet<QString> mTaken;
};

/*
 * Packs a file's bytes into the name of an image format as a base64 data address, with the file
 * name beside it as a property, and unpacks them again. attachmentOf undoes formatOfAttachment,
 * and also makes a PNG attachment of a picture known only as a document resource. A missing
 * picture is just a prefixed address and carries no bytes. AttachmentNames works apart from these
 * and hands out file names.
 */
#include "app/formats/attachments.h"

#include "app/formats/text_runs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr int fileNameProperty = QTextFormat::UserProperty + 1;
constexpr QLatin1StringView missingPrefix("missing:");
constexpr QLatin1StringView bytesMarker(";base64,");

} // namespace

QTextImageFormat formatOfAttachment(const Attachment& attachment)
{
    // The type comes from the bytes, not from the file name: abc gives
    // data:text/plain;base64,YWJj.
    const QString type = QMimeDatabase().mimeTypeForData(attachment.bytes).name();
    QTextImageFormat format;
    format.setName("data:" + type + bytesMarker + QString::fromLatin1(attachment.bytes.toBase64()));
    format.setProperty(fileNameProperty, attachment.fileName);
    return format;
}

Attachment attachmentOfImage(const QImage& image, const QString& baseName)
{
    QBuffer png;
    image.save(&png, "PNG");
    return {baseName + ".png", png.data()};
}

QString nameOfMissingPicture(const QString& address)
{
    return missingPrefix + address;
}

std::optional<QString> addressOfMissingPicture(const QString& name)
{
    if (!name.startsWith(missingPrefix))
        return std::nullopt;
    return name.mid(missingPrefix.size());
}

std::optional<Attachment> attachmentOf(const QTextDocument& text, const QTextCharFormat& format)
{
    if (!format.isImageFormat())
        return std::nullopt;
    const QString name = format.toImageFormat().name();
    const qsizetype marker = name.startsWith("data:") ? name.indexOf(bytesMarker) : -1;
    // A data address without the file name property did not come from formatOfAttachment, and is
    // looked up as a resource below.
    if (marker >= 0 && format.hasProperty(fileNameProperty)) {
        const QByteArray encoded = name.mid(marker + bytesMarker.size()).toLatin1();
        return Attachment{format.stringProperty(fileNameProperty), QByteArray::fromBase64(encoded)};
    }

    // A picture that Qt itself has pasted.
    const QVariant resource = text.resource(QTextDocument::ImageResource, QUrl(name));
    // A resource may be held as encoded file bytes or as a ready image.
    const QImage image = resource.typeId() == QMetaType::QByteArray ? QImage::fromData(resource.toByteArray())
                                                                    : resource.value<QImage>();
    if (image.isNull())
        return std::nullopt;
    return attachmentOfImage(image);
}

bool containsAttachments(const QTextDocument& text)
{
    return std::ranges::any_of(
        runsOf(text), [&](const TextRun& run) { return attachmentOf(text, run.format).has_value(); });
}

QString AttachmentNames::claim(const QString& wanted)
{
    // Leading dots, and what has a meaning in an address.
    static const QRegularExpression troublesome(R"(^\.|[\\%#?:"<>&\x00-\x1f])");
    // fileName drops any folders in the wanted name. A leading dot is replaced, so .png becomes
    // _png and has no extension.
    const QFileInfo file(QFileInfo(wanted).fileName().trimmed().replace(troublesome, "_"));
    const QString base = file.completeBaseName().isEmpty() ? "Attachment" : file.completeBaseName();
    const QString extension = file.suffix().isEmpty() ? QString() : '.' + file.suffix();

    QString name = base + extension;
    // Names are compared in lower case, for file systems that ignore it: after photo.png,
    // Photo.png becomes Photo-2.png.
    for (int number = 2; mTaken.contains(name.toLower()); ++number)
        name = base + '-' + QString::number(number) + extension;
    mTaken.insert(name.toLower());
    return name;
}

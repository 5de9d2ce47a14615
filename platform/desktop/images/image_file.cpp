#include "platform/desktop/images/image_file.h"

#include "platform/desktop/codecs/still_codecs.h"
#include "platform/desktop/file_url.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace {

constexpr int jpegQuality = 90;

// For the types that have no alpha.
QImage onWhite(const QImage& picture)
{
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

bool writeAll(QIODevice& file, const QByteArray& bytes)
{
    return !bytes.isEmpty() && file.write(bytes) == bytes.size();
}

bool encode(const QImage& picture, QIODevice& file, ImageFileType type)
{
    switch (type) {
    case ImageFileType::tiff:
        return picture.save(&file, "tiff");
    case ImageFileType::bmp:
        return onWhite(picture).save(&file, "bmp");
    case ImageFileType::gif:
        return writeAll(file, encodeGif(picture));
    case ImageFileType::jpeg:
        return onWhite(picture).save(&file, "jpeg", jpegQuality);
    case ImageFileType::png:
        return picture.save(&file, "png");
    case ImageFileType::jpeg2000:
        return writeAll(file, encodeJpeg2000(onWhite(picture)));
    }
    return false;
}

} // namespace

QImage readImageFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!isRegularFile(path) || !file.open(QIODevice::ReadOnly))
        return {};
    if (file.peek(jpeg2000Signature.size()) == jpeg2000Signature)
        return decodeJpeg2000(file.readAll());
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

bool writeImageFile(const QImage& picture, const std::string& path, ImageFileType type)
{
    if (picture.isNull() || path.find('\0') != path.npos)
        return false;
    QSaveFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && encode(picture, file, type) && file.commit();
}

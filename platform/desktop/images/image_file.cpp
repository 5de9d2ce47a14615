/*
 * Reads and writes picture files, using Qt for most types and separate codecs for JPEG 2000 and
 * for writing GIF. Reading looks at the first bytes to choose the decoder and reports trouble by
 * throwing; writing answers false instead. Sizes are checked before decoding where the reader can
 * tell them, so that a huge picture is refused early.
 */
#include "platform/desktop/images/image_file.h"

#include "platform/desktop/codecs/still_codecs.h"
#include "platform/desktop/file_url.h"
#include "platform/desktop/graphics/bitmap.h"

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
    // Drawn source over, so half-transparent black becomes mid grey. The temporary painter ends
    // with this statement, before the image is returned.
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

bool writeAll(QIODevice& file, const QByteArray& bytes)
{
    // Empty bytes count as a failed encoding, and a short write as a failed file.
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
    // Reached by a number that is no enumerator, since the type comes from the language unchecked.
    return false;
}

// A decoder may hold up to 8 bytes a pixel, as 16-bit PNGs are read, before the picture becomes a bitmap.
constexpr int decoderMegabytes = int(Bitmap::kMostPixels * 8 >> 20);

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

ImageFileError damaged(const std::string& path)
{
    return ImageFileError(quoted(path) + " is not a picture, or it is damaged.");
}

QImage decoded(QImageReader& reader, const std::string& path)
{
    const QSize size = reader.size();
    // Some formats do not tell their size in advance; it is then invalid and the check is skipped.
    if (size.isValid() && !Bitmap::isPossibleSize(size.width(), size.height()))
        throw ImageFileError(tooLargeImage(path, size.width(), size.height()));
    QImage picture = reader.read();
    if (!picture.isNull())
        return picture;
    // The size was possible and neither the data nor the format was blamed, so the failure is put
    // down to memory.
    if (size.isValid() && reader.error() != QImageReader::InvalidDataError
        && reader.error() != QImageReader::UnsupportedFormatError)
        throw ImageFileError(tooLargeImage(path, size.width(), size.height()));
    throw damaged(path);
}

} // namespace

std::string tooLargeImage(const std::string& path, int width, int height)
{
    // Four bytes a pixel, rounded up to whole megabytes: 1000 × 1000 pixels are 4,000,000 bytes,
    // shown as 4 MB. In 64 bits, because the product can exceed an int.
    const int64_t megabytes = (int64_t(width) * height * 4 + (1 << 20) - 1) >> 20;
    return "The picture " + quoted(path) + " is too large: " + std::to_string(width) + " × "
           + std::to_string(height) + " pixels, " + std::to_string(megabytes) + " MB. An image holds at most "
           + std::to_string(Bitmap::kMostPixels) + " pixels, " + std::to_string(Bitmap::kLongestSide)
           + " on a side, as far as memory allows.";
}

QImage readImageFile(const std::string& path)
{
    if (const std::string problem = unreadableFile(path); !problem.empty())
        throw ImageFileError(problem);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ImageFileError("Cannot read " + quoted(path) + ": " + file.errorString().toStdString() + ".");
    // Peeking leaves the position at the start, so whichever decoder follows gets the whole file.
    if (file.peek(jpeg2000Signature.size()) == jpeg2000Signature) {
        QImage picture = decodeJpeg2000(file.readAll());
        if (picture.isNull())
            throw damaged(path);
        return picture;
    }
    // Qt keeps this limit for the whole process, not for one reader.
    QImageReader::setAllocationLimit(decoderMegabytes);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return decoded(reader, path);
}

bool writeImageFile(const QImage& picture, const std::string& path, ImageFileType type)
{
    if (picture.isNull() || path.find('\0') != path.npos)
        return false;
    QSaveFile file(QString::fromStdString(path));
    // QSaveFile writes to a temporary file that only commit() puts in place. If encoding fails,
    // commit() is skipped and the destructor discards it.
    return file.open(QIODevice::WriteOnly) && encode(picture, file, type) && file.commit();
}

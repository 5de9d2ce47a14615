// The types of picture file that Qt lacks. A failure gives no bytes, or a null image.
#pragma once

#include <QImage>

inline constexpr QByteArrayView jpeg2000Signature("\0\0\0\x0CjP  ", 8);

// With at most 256 colours, each of them opaque or wholly transparent.
QByteArray encodeGif(const QImage& picture);

// Without alpha.
QByteArray encodeJpeg2000(const QImage& picture);
QImage decodeJpeg2000(const QByteArray& bytes);

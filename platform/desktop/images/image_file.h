// Pictures in files.
#pragma once

#include <string>

class QImage;

// The numbers are those that the language passes.
enum class ImageFileType { tiff, bmp, gif, jpeg, png, jpeg2000 };

// The type is told from the contents. A null image when the file is missing or damaged.
QImage readImageFile(const std::string& path);

// Leaves an old file as it was unless all of the new one could be written. False for an unknown type.
bool writeImageFile(const QImage& picture, const std::string& path, ImageFileType type);

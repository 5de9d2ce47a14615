// Pictures in files.
#pragma once

#include <stdexcept>
#include <string>

class QImage;

// The numbers are those that the language passes.
enum class ImageFileType { tiff, bmp, gif, jpeg, png, jpeg2000 };

// Says what went wrong, in words for the user.
struct ImageFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The type is told from the contents. Throws ImageFileError when the file is missing, is no picture or a
// damaged one, or holds more pixels than an image can.
QImage readImageFile(const std::string& path);

// The words for a picture of that size that no image can hold, or for which memory ran out.
std::string tooLargeImage(const std::string& path, int width, int height);

// Leaves an old file as it was unless all of the new one could be written. False for an unknown type.
bool writeImageFile(const QImage& picture, const std::string& path, ImageFileType type);

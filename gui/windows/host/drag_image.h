#pragma once

#include "platform/desktop/graphics/bitmap.h"

#include <optional>
#include <string_view>

// What follows the pointer while a language object is dragged: a bead, and the label beside it.
std::optional<Bitmap> makeDragImage(std::string_view label);

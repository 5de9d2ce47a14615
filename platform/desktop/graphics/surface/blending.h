// The blend modes: Qt's where it has them, and a pixel loop for the five that it lacks.
#pragma once

#include "platform/desktop/graphics/paint_style.h"

#include <QPainter>

std::optional<QPainter::CompositionMode> nativeBlendMode(BlendMode mode);

// Replaces each pixel of `source` by its blend over `backdrop`. Both are premultiplied ARGB of one size.
void blendOver(QImage& source, const QImage& backdrop, BlendMode mode);

// Many columns of one pixel's width side by side, as a waveform has them. They are painted as one picture,
// which is many times quicker than a rectangle for each.
#pragma once

#include "platform/desktop/graphics/graphics_context.h"

#include <span>

// Empty unless `bottom` lies below `top`.
struct Column {
    float top = 0, bottom = 0;
};

// The first column begins at `left`. Only the rows that `visible` touches are painted.
void fillColumns(GraphicsContext& context, float left, std::span<const Column> columns, QZRect visible,
                 QZColor color);

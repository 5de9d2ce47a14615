// The shapes that the drawn views share.
#pragma once

#include "gui/views/drawing/rectangles.h"
#include "platform/desktop/graphics/graphics_context.h"

// A frame that looks raised, or sunken when it is pressed. It leaves the fill colour changed.
void QDDrawBevelRect(GraphicsContext& context, QZRect rect, float width, bool pressed);

// Strokes the outline, and leaves the context's style as it was.
void strokeRect(GraphicsContext& context, QZRect rect, float lineWidth, QZColor color);

// Bands of colour along the axis, at most one for each pixel.
void paintGradient(GraphicsContext& context, Axis axis, QZRect rect, QZColor start, QZColor end, int steps);

inline void hPaintGradient(GraphicsContext& context, QZRect rect, QZColor start, QZColor end, int steps)
{
    paintGradient(context, horizontalAxis, rect, start, end, steps);
}

inline void vPaintGradient(GraphicsContext& context, QZRect rect, QZColor start, QZColor end, int steps)
{
    paintGradient(context, verticalAxis, rect, start, end, steps);
}

// `share` of the way from a to b. It is not clipped.
QZColor blendColor(float share, QZColor a, QZColor b);

// UTF-8 text in a rectangle, in a font given by name. With a font that does not exist, the drawing
// functions draw nothing and answer primFailed.
#pragma once

#include "gui/views/slot_conversions.h"
#include "platform/desktop/graphics/graphics_context.h"

// Negative is left or top, 0 the middle, positive right or bottom.
struct Alignment {
    int horizontal = 0, vertical = 0;
};

// Measures in the standard font when the named one does not exist.
QZSize stringSize(std::string_view text, const FontDescription& font);

// From the top left corner, wrapped.
int stringDrawInRect(GraphicsContext& context, std::string_view text, QZRect rect,
                     const FontDescription& font, QZColor color);

// Clipped to the rectangle. `size` receives the room that the text takes.
int stringDrawInRectAlign(GraphicsContext& context, std::string_view text, QZRect rect,
                          const FontDescription& font, QZColor color, Alignment alignment,
                          QZSize* size = nullptr);

inline int stringDrawLeftInRect(GraphicsContext& context, std::string_view text, QZRect rect,
                                const FontDescription& font, QZColor color)
{
    return stringDrawInRectAlign(context, text, rect, font, color, {.horizontal = -1});
}

inline int stringDrawCenteredInRect(GraphicsContext& context, std::string_view text, QZRect rect,
                                    const FontDescription& font, QZColor color)
{
    return stringDrawInRectAlign(context, text, rect, font, color, {});
}

inline int stringDrawRightInRect(GraphicsContext& context, std::string_view text, QZRect rect,
                                 const FontDescription& font, QZColor color)
{
    return stringDrawInRectAlign(context, text, rect, font, color, {.horizontal = 1});
}

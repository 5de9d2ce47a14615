/*
 * Looks up a font by name and size for every call, then measures or draws with it. Aligned drawing
 * measures first, since the free room around the text decides where it starts.
 */
#include "gui/views/drawing/text.h"

#include "lang/runtime/primitive_result.h"

namespace {

// With start 10 and 40 of free room: 10 for negative, 30 for 0, 50 for positive. Free room is
// negative for text larger than the rectangle, and centred text then sticks out equally on both
// sides.
float alignedStart(float start, float freeRoom, int alignment)
{
    if (alignment == 0)
        return float(start + freeRoom * 0.5);
    return alignment > 0 ? start + freeRoom : start;
}

} // namespace

QZSize stringSize(std::string_view text, const FontDescription& description)
{
    return Font::find(description.name, description.size).value_or(Font::standard()).measure(text);
}

int stringDrawInRect(GraphicsContext& context, std::string_view text, QZRect rect,
                     const FontDescription& description, QZColor color)
{
    const auto font = Font::find(description.name, description.size);
    if (!font)
        return primFailed;
    context.drawText(text, rect, *font, color);
    return primOk;
}

int stringDrawInRectAlign(GraphicsContext& context, std::string_view text, QZRect rect,
                          const FontDescription& description, QZColor color, Alignment alignment,
                          QZSize* sizeOut)
{
    const auto font = Font::find(description.name, description.size);
    if (!font)
        return primFailed;
    const QZSize size = font->measure(text);
    // Written only once the font is found; a failed call leaves it untouched. It is the full size,
    // even where the clip cuts the text.
    if (sizeOut)
        *sizeOut = size;

    const QZPoint corner{alignedStart(rect.x, rect.width - size.width, alignment.horizontal),
                         alignedStart(rect.y, rect.height - size.height, alignment.vertical)};
    // Ends the clip on return, so it does not reach the caller's later drawing.
    const GraphicsContext::Scope scope(context);
    context.clipToRect(rect);
    context.drawText(text, corner, *font, color);
    return primOk;
}

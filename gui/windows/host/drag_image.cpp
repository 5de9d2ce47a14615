/*
 * Measures the label, makes a bitmap large enough for it and the bead, then paints the backing,
 * the text and the bead in that order. Without the font or a valid bitmap the result is empty, and
 * HostWidget::runDrag then drags without a picture.
 */
#include "gui/windows/host/drag_image.h"

#include "foundation/numbers/numeric.h"
#include "platform/desktop/graphics/graphics_context.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float beadRoom = 20;
// The outline reaches 0.75 beyond the bead, from 0.25 to 19.75, and so just fits into beadRoom.
constexpr QZRect bead{1, 1, 18, 18}, gleam{6, 3, 8, 3};
constexpr QZColor beadColor{0, 0, 1, 0.6f}, gleamColor{1, 1, 1, 0.6f}, outlineColor{0, 0, 0, 0.6f};
constexpr float outlineWidth = 1.5f;
constexpr QZColor backingColor{0, 0, 0, 0.4f}, labelColor{1, 1, 1, 1};

void drawBead(GraphicsContext& context)
{
    context.style() = {.fillColor = beadColor, .strokeColor = outlineColor, .line{.width = outlineWidth}};
    context.addOval(bead);
    context.drawPath(PathMode::fillAndStroke);
    context.style().fillColor = gleamColor;
    context.addOval(gleam);
    context.drawPath(PathMode::fill);
}

} // namespace

std::optional<Bitmap> makeDragImage(std::string_view label)
{
    const auto font = Font::find("Helvetica", 12);
    if (!font)
        return std::nullopt;
    const QZSize size = font->measure(label);
    const float height = std::ceil(std::max(size.height, beadRoom));
    Bitmap image(toInt32(std::ceil(size.width + beadRoom)), toInt32(height));
    if (!image.isValid())
        return std::nullopt;
    {
        // Both stand on the lower edge.
        GraphicsContext context(image.image());
        const QZRect backing{beadRoom, height - size.height, size.width + beadRoom, size.height};
        context.fillRect(backing, backingColor);
        context.drawText(label, backing, *font, labelColor);
        // Moves all later drawing, so the bead comes last. With a height of 30 it is shifted down
        // by 10.
        context.translate(0, height - beadRoom);
        drawBead(context);
    }
    return image;
}

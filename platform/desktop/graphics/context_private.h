// The inside of a graphics context, shared by the files that implement it.
#pragma once

#include "platform/desktop/graphics/graphics_context.h"
#include "platform/desktop/graphics/surface/device_path.h"
#include "platform/desktop/graphics/surface/surface.h"

struct GraphicsContext::Private {
    struct Layer {
        QImage image;
        std::optional<Surface> surface;
    };

    struct Saved {
        PaintState state;
        std::unique_ptr<Layer> layer; // if beginning a layer is what saved it
    };

    Private(QImage& target, double scale);

    Surface& surface() { return *surfaces.back(); }
    void pop();
    void narrowClip(const QRectF& bounds, std::optional<QPainterPath> shape);

    void fill(const QPainterPath& shape, const QBrush& brush);
    QRectF visibleArea() const;
    void stroke(const QPainterPath& shape);
    void fillWithGradient(QGradient& gradient, QZColor startColor, QZColor endColor);
    void drawText(std::string_view text, QZRect rect, int flags, const Font& font, QZColor color);
    QPainterPath outline(QZRect rect) const;

    // Paints in the user's coordinates what stays within `rect`.
    template <typename Draw>
    void paintIn(const QRectF& rect, Draw draw)
    {
        const QRectF bounds = state.transform.mapRect(rect);
        if (isDrawable(bounds) && state.transform.isInvertible())
            surface().paint(
                state, state.transform, [&] { return bounds; }, draw);
    }

    const double scale;
    const QSize size;
    Surface base;
    std::vector<Surface*> surfaces{&base}; // the last is that of the innermost layer

    PaintState state;
    std::vector<Saved> saved;
    size_t floor = 0; // the saved states below it belong to enclosing scopes
    DevicePath path{state.transform};

    std::optional<LineStyle> penStyle; // what `pen` was last made from
    QPen pen;
    std::function<void()> abandon;
};

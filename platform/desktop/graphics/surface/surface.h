// An image being painted on. It adds to QPainter the shadows and the blend modes that Qt lacks, by
// letting a shape paint itself off screen first.
#pragma once

#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/graphics/surface/blending.h"
#include "platform/desktop/graphics/surface/shadow.h"

#include <QPainterPath>
#include <memory>

// In pixels: the intersection of a shape and the clip before it. Never changed, so that saving a state
// copies only a pointer.
struct Clip {
    QRectF bounds;                    // of the whole intersection
    std::optional<QPainterPath> path; // without one, the shape is `bounds`
    std::shared_ptr<const Clip> outer;
};

struct PaintState {
    PaintStyle style;
    QTransform transform;
    std::shared_ptr<const Clip> clip;
};

class Surface {
public:
    Surface(QImage& image, double scale) : mImage(image), mScale(scale), mPainter(&image) {}

    // `draw(painter)` draws in the coordinates that `transform` takes to pixels, within `bounds()`, which
    // is in pixels and is asked for only when needed.
    template <typename Bounds, typename Draw>
    void paint(const PaintState& state, const QTransform& transform, Bounds bounds, Draw draw)
    {
        if (state.clip->bounds.isEmpty())
            return;
        const auto drawAside = [&](const QRect& area) {
            QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            prepare(painter, state.style, transform * QTransform::fromTranslate(-area.x(), -area.y()));
            draw(painter);
            painter.end();
            return picture;
        };

        applyClip(state.clip);
        if (const QRect area = state.style.shadow ? shadowSource(state, bounds()) : QRect(); !area.isEmpty())
            composeShadow(state, drawAside(area), area.topLeft());
        if (const auto mode = nativeBlendMode(state.style.blendMode)) {
            prepare(mPainter, state.style, transform);
            mPainter.setCompositionMode(*mode);
            draw(mPainter);
        } else if (const QRect area = (bounds() & state.clip->bounds).toAlignedRect(); !area.isEmpty()) {
            compose(drawAside(area), area.topLeft(), state.style.blendMode);
        }
    }

    // The part of a shape, with room for the blur, whose shadow can fall inside the clip.
    QRect shadowSource(const PaintState& state, const QRectF& bounds) const;

private:
    static void prepare(QPainter& painter, const PaintStyle& style, const QTransform& transform);
    void applyClip(const std::shared_ptr<const Clip>& clip);
    void composeShadow(const PaintState& state, const QImage& picture, QPoint corner);
    void compose(QImage picture, QPoint corner, BlendMode mode);

    QImage& mImage;
    double mScale;
    QPainter mPainter;
    std::shared_ptr<const Clip> mAppliedClip;
};

/*
 * Paints shapes that need a shadow or a blend mode without a native counterpart by way of an
 * off-screen picture, and sets up the painter for the rest. The painter outlives each shape, so
 * its clip is remembered between calls, while hints, opacity and transform are set again before
 * drawing.
 */
#include "platform/desktop/graphics/surface/surface.h"

#include "platform/desktop/graphics/surface/device_path.h"

void Surface::prepare(QPainter& painter, const PaintStyle& style, const QTransform& transform)
{
    if (painter.worldTransform() != transform)
        painter.setWorldTransform(transform);
    const auto setHint = [&](QPainter::RenderHint hint, bool on) {
        if (painter.testRenderHint(hint) != on)
            painter.setRenderHint(hint, on);
    };
    setHint(QPainter::Antialiasing, style.antialiasing);
    setHint(QPainter::SmoothPixmapTransform, style.smoothImages);
    painter.setOpacity(clipToUnit(style.alpha));
}

void Surface::applyClip(const std::shared_ptr<const Clip>& clip)
{
    if (clip == mAppliedClip)
        return;
    mAppliedClip = clip;
    // The clip is in pixels, so the transform must go first. The rectangle replaces the old clip;
    // each path up the chain then narrows it.
    mPainter.resetTransform();
    mPainter.setClipRect(clip->bounds.toAlignedRect());
    for (const Clip* part = clip.get(); part; part = part->outer.get()) {
        if (part->path)
            mPainter.setClipPath(*part->path, Qt::IntersectClip);
    }
}

QRect Surface::shadowSource(const PaintState& state, const QRectF& bounds) const
{
    const QPointF offset = toQt(state.style.shadow->offset) * mScale;
    if (!isDrawable(offset))
        return {};
    const QMarginsF spread = QMarginsF() + shadowSpread(state.style.shadow->blur * mScale);
    // With an offset of 10, a spread of 4 and a clip from 0 to 100, only -14 to 94 of the shape
    // matters.
    return ((bounds + spread) & (state.clip->bounds.translated(-offset) + spread)).toAlignedRect();
}

void Surface::composeShadow(const PaintState& state, const QImage& picture, QPoint corner)
{
    const Shadow& shadow = *state.style.shadow;
    compose(castShadow(picture, shadowSpread(shadow.blur * mScale), toQt(shadow.color)),
            corner + (toQt(shadow.offset) * mScale).toPoint(), state.style.blendMode);
}

void Surface::compose(QImage picture, QPoint corner, BlendMode mode)
{
    const auto nativeMode = nativeBlendMode(mode);
    if (!nativeMode)
        blendOver(picture, mImage.copy({corner, picture.size()}).convertToFormat(picture.format()), mode);
    // The picture was painted with the state's style already; applying that again would fade it
    // twice.
    prepare(mPainter, {}, {});
    mPainter.setCompositionMode(nativeMode.value_or(QPainter::CompositionMode_Source));
    mPainter.drawImage(corner, picture);
}

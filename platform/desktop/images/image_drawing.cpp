// How an image is drawn. Both kinds of image draw their bitmap, which an accelerated one renders once.

#include "foundation/numbers/numeric.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/graphics/surface/device_path.h"
#include "platform/desktop/images/image.h"
#include "platform/desktop/images/raster.h"

#include <QPainter>

namespace {

BlendMode blendModeOf(CompositingOperation operation)
{
    using enum BlendMode;
    constexpr BlendMode modes[] = {
        clear,         copy,           normal,          sourceIn,    sourceOut,  sourceAtop, destinationOver,
        destinationIn, destinationOut, destinationAtop, exclusiveOr, plusDarker, normal,     plusLighter};
    return size_t(operation) < std::size(modes) ? modes[size_t(operation)] : normal;
}

// The source rectangle of a picture as an image of its own, which is `fraction` as opaque.
QImage cutOut(const QImage& picture, QZRect source, float fraction)
{
    QImage part =
        CreateBitmapContextRGBA(toInt32(std::ceil(source.width)), toInt32(std::ceil(source.height)));
    if (!part.isNull() && isDrawable(toQt(source))) {
        QPainter painter(&part);
        painter.setOpacity(clipToUnit(fraction));
        painter.drawImage(QRectF(part.rect()), picture, toQt(source));
    }
    return part;
}

} // namespace

void QZImage::applyInterpolation(GraphicsContext& context) const
{
    if (mInterpolation != Interpolation::ofContext)
        context.style().smoothImages = mInterpolation != Interpolation::nearest;
}

void QZImage::drawInQZRect(GraphicsContext& context, QZRect destination, QZRect source,
                           CompositingOperation operation, float fraction)
{
    const GraphicsContext::Scope scope(context);
    if (!isAccelerated())
        applyInterpolation(context);
    PaintStyle& style = context.style();
    style.blendMode = blendModeOf(operation);

    // The context's alpha weakens the whole operation, which is the same as a fainter source only for this
    // one.
    QImage picture = nsimage();
    if (style.blendMode == BlendMode::normal)
        style.alpha *= clipToUnit(fraction);
    else if (!(fraction >= 1))
        picture = cutOut(picture, fromQt(QRectF(picture.rect())), fraction);
    context.drawImage(picture, destination, source);
}

void QZImage::tileInQZRect(GraphicsContext& context, QZRect destination, QZRect source, float fraction)
{
    if (!(source.width >= 1 && source.height >= 1 && destination.width > 0 && destination.height > 0))
        return;

    // No more of a tile can show than the destination holds.
    source.width = std::min(source.width, std::ceil(destination.width));
    source.height = std::min(source.height, std::ceil(destination.height));
    context.tileImage(cutOut(nsimage(), source, fraction), destination, source.size());
}

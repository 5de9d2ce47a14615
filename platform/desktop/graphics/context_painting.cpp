// What a graphics context paints: paths, rectangles, gradients, images and text.

#include "platform/desktop/graphics/context_private.h"
#include "platform/desktop/graphics/shape_tiles.h"

#include <cmath>
#include <numeric>

namespace {

constexpr double miterLimit = 10;
constexpr double widestLine = 1 << 16; // pixels

// Qt counts dashes in pen widths and wants them in pairs.
QList<qreal> dashPattern(const LineStyle& line)
{
    constexpr double finestPattern = 0.05;
    const double sum = std::accumulate(line.dashes.begin(), line.dashes.end(), 0.0);
    // The sum is tested first because `min` must not see an empty list, whose sum is 0. Written as
    // a negated `>=`, the test also turns down a NaN. An empty result means a solid line.
    if (!(sum >= finestPattern && std::isfinite(sum)) || std::ranges::min(line.dashes) < 0)
        return {};
    QList<qreal> pattern;
    // An odd list goes in twice, which keeps the alternation of dash and gap: {3} at width 2
    // becomes {1.5, 1.5}, and three lengths become six.
    do {
        for (const float length : line.dashes)
            pattern.append(length / (line.width > 0 ? line.width : 1));
    } while (pattern.size() % 2);
    return pattern;
}

QPen makePen(const LineStyle& line)
{
    // Both tables are indexed by the value of the style's enum, so their order must follow the
    // order in which the joins and caps are declared.
    constexpr Qt::PenJoinStyle joins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    // Black only fills the place of the colour; `stroke` sets the real one on the cached pen.
    QPen pen(Qt::black, std::abs(line.width), Qt::SolidLine, caps[int(line.cap)], joins[int(line.join)]);
    pen.setMiterLimit(miterLimit);
    if (const auto pattern = dashPattern(line); !pattern.isEmpty())
        pen.setDashPattern(pattern);
    return pen;
}

// The least and the most by which the transform stretches a length: its singular values.
std::pair<double, double> stretches(const QTransform& transform)
{
    // With singular values p >= q, `sum` is p² + q² and `area` is p·q, so `spread` is p² - q².
    // Scaling by 3 and 1 gives 10, 3 and 8, hence {1, 3}. The `max` calls keep rounding from
    // putting a negative number under the root, as could happen for a plain rotation, where p
    // equals q.
    const double sum = transform.m11() * transform.m11() + transform.m12() * transform.m12()
                       + transform.m21() * transform.m21() + transform.m22() * transform.m22();
    const double area = std::abs(transform.determinant());
    const double spread = std::sqrt(std::max(0.0, sum * sum - 4 * area * area));
    return {std::sqrt(std::max(0.0, (sum - spread) / 2)), std::sqrt((sum + spread) / 2)};
}

// The outline of a line in the user's coordinates, followed as closely as the painter's own stroking
// does. A line with more dashes than could ever be seen is solid.
QPainterPath outlineOf(const QPainterPath& line, QPen pen, const QTransform& transform)
{
    constexpr double mostDashes = 5000, curveThreshold = 0.25; // pixels
    // The pattern is in pen widths, so its sum times the width is the length of one repetition.
    // Width 2 with {1.5, 1.5} repeats every 6 units and turns solid beyond 30000. The pen is a
    // copy, so the caller's cached one keeps its dashes.
    const QList<qreal> dashes = pen.dashPattern();
    if (!dashes.isEmpty()
        && line.length() > mostDashes * pen.widthF() * std::reduce(dashes.begin(), dashes.end()))
        pen.setStyle(Qt::SolidLine);
    QPainterPathStroker stroker(pen);
    // The stroker works in the user's coordinates, but the tolerance is meant in pixels. At a
    // stretch of 4 it becomes 0.0625 units, which is a quarter of a pixel again once the outline
    // is mapped.
    if (const double stretch = stretches(transform).second; stretch > 0)
        stroker.setCurveThreshold(curveThreshold / stretch);
    return stroker.createStroke(line);
}

} // namespace

// What may show in the image, itself or by its shadow.
QRectF GraphicsContext::Private::visibleArea() const
{
    // A shape outside the clip can still cast a shadow into it, so with a shadow the area also
    // takes in where such shapes may lie. Otherwise trimming would cut their shadows off.
    const QRectF area = state.clip->bounds + (QMarginsF() + 1);
    return state.style.shadow ? area | base.shadowSource(state, area + (QMarginsF() + widestLine)) : area;
}

void GraphicsContext::Private::fill(const QPainterPath& whole, const QBrush& brush)
{
    // The path is already in device pixels, hence the empty transform given to `paint`; a brush
    // with a pattern or gradient must carry the user's transform itself. Trimming comes before
    // tiling, so that no tiles are made for what cannot show.
    const QRectF visible = visibleArea();
    const QPainterPath shape = trimmedTo(whole, visible);
    const std::vector<QPainterPath> tiles =
        state.style.antialiasing ? tilesOf(shape, visible) : std::vector<QPainterPath>{shape};
    surface().paint(
        state, {}, [&] { return shape.controlPointRect(); },
        [&](QPainter& painter) {
            for (const QPainterPath& tile : tiles)
                painter.fillPath(tile, brush);
        });
}

// The pen's width and dashes are in the user's coordinates, so the path goes back there unless that
// makes no difference. A wide line that is worth tiling is filled as its outline, in tiles; one of a
// pixel or less Qt paints in a way of its own, and quickly.
void GraphicsContext::Private::stroke(const QPainterPath& shape)
{
    // The width in pixels is taken where the transform stretches most: a line of 2 under a scale
    // of 3 by 1 counts as 6. The negated comparison also drops a NaN, and without an inverse the
    // path could not be taken back to the user's coordinates.
    const auto [leastStretch, mostStretch] = stretches(state.transform);
    const double width = std::abs(state.style.line.width) * mostStretch;
    if (!(width <= widestLine) || !state.transform.isInvertible())
        return;
    // The pen is made anew only when the line style differs from the last one. The colour is not
    // part of that style, so it is compared and set separately.
    if (penStyle != state.style.line) {
        penStyle = state.style.line;
        pen = makePen(*penStyle);
    }
    if (const QColor color = toQt(state.style.strokeColor); color != pen.color())
        pen.setColor(color);

    // A mitred corner may reach `miterLimit` times half the width away from the path, and one
    // pixel is added to that: a width of 4 gives a margin of 21.
    const QRectF bounds = shape.controlPointRect() + (QMarginsF() + (width * miterLimit / 2 + 1));
    const bool isWideAndComplex = state.style.antialiasing && isWorthTiling(shape)
                                  && std::abs(state.style.line.width) * leastStretch > 1;
    // A line that reaches far beyond the visible area also goes this way, whatever its width,
    // because `fill` trims the outline. The outline is made in the user's coordinates, where the
    // pen is right, and then mapped to pixels.
    if (isWideAndComplex || reachesFarBeyond(bounds, visibleArea())) {
        const QPainterPath outline = outlineOf(state.transform.inverted().map(shape), pen, state.transform);
        return fill(state.transform.map(outline), pen.color());
    }
    // Moving changes neither width nor dashes, so the path can be painted in pixels as it is. Any
    // other transform must act on the pen too, so the painter gets it along with the path mapped
    // back.
    const bool isShift = state.transform.type() <= QTransform::TxTranslate;
    const QPainterPath line = isShift ? shape : state.transform.inverted().map(shape);
    surface().paint(
        state, isShift ? QTransform() : state.transform, [&] { return bounds; },
        [&](QPainter& painter) { painter.strokePath(line, pen); });
}

void GraphicsContext::drawPath(PathMode mode)
{
    QPainterPath& shape = m->path.native();
    if (mode == PathMode::evenOddFill || mode == PathMode::evenOddFillAndStroke)
        shape.setFillRule(Qt::OddEvenFill);
    // The fill goes first, so that the stroke covers its edge rather than losing its inner half.
    // The comparison below relies on the modes that stroke being declared from `stroke` onwards.
    if (mode != PathMode::stroke)
        m->fill(shape, toQt(style().fillColor));
    if (mode >= PathMode::stroke)
        m->stroke(shape);
    beginPath();
}

void GraphicsContext::Private::fillWithGradient(QGradient& gradient, QZColor startColor, QZColor endColor)
{
    gradient.setStops({{0, toQt(startColor)}, {1, toQt(endColor)}});
    // Colour and alpha are each interpolated on their own, not as premultiplied values, which is
    // Qt's default.
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    QBrush brush(gradient);
    // The gradient's points are in the user's coordinates while the path is in pixels, so the
    // brush has to bring the transform.
    brush.setTransform(state.transform);
    // Without a path the gradient covers the whole clip. Its bounds are in pixels, so the
    // rectangle goes straight into the native path; it stays there until the caller's `beginPath`.
    if (path.native().isEmpty())
        path.native().addRect(state.clip->bounds.toAlignedRect());
    if (state.transform.isInvertible())
        fill(path.native(), brush);
}

void GraphicsContext::fillAxialGradient(QZPoint start, QZPoint end, QZColor startColor, QZColor endColor)
{
    if (isDrawable(toQt(start)) && isDrawable(toQt(end))) {
        QLinearGradient gradient(toQt(start), toQt(end));
        m->fillWithGradient(gradient, startColor, endColor);
    }
    // The path is used up even if nothing could be drawn, as with the other calls that paint it.
    beginPath();
}

void GraphicsContext::fillRadialGradient(QZPoint start, float startRadius, QZPoint end, float endRadius,
                                         QZColor startColor, QZColor endColor)
{
    if (isDrawable(toQt(start)) && isDrawable(toQt(end)) && isDrawable(QPointF(startRadius, endRadius))) {
        // Qt takes the outer circle first and the focal one second. Stop 0 lies on the focal
        // circle, so `start` goes there and `end` is the centre.
        QRadialGradient gradient(toQt(end), endRadius, toQt(start), startRadius);
        m->fillWithGradient(gradient, startColor, endColor);
    }
    beginPath();
}

void GraphicsContext::fillRect(QZRect rect, QZColor color)
{
    // Most of what the views paint covers whole pixels, which needs no rasteriser.
    const QRectF pixels = m->state.transform.mapRect(toQt(rect).normalized());
    // A rotated or sheared rectangle, or one with an edge between pixels, is filled as a path
    // instead. An edge at 1.5 qualifies for the quick way at scale 2, where it falls on pixel 3,
    // but not at scale 1.
    if (m->state.transform.type() > QTransform::TxScale || !isDrawable(pixels) || pixels != pixels.toRect())
        return m->fill(m->outline(rect), toQt(color));
    m->surface().paint(
        m->state, {}, [&] { return pixels; },
        [&](QPainter& painter) { painter.fillRect(pixels.toRect(), toQt(color)); });
}

void GraphicsContext::clearRect(QZRect rect)
{
    const Scope scope(*this);
    // Everything but antialiasing falls back to its default, so no alpha or shadow set by the user
    // affects the clearing. The scope brings the old style back.
    style() = {.blendMode = BlendMode::clear, .antialiasing = style().antialiasing};
    fillRect(rect);
}

void GraphicsContext::drawImage(const QImage& image, QZRect destination, QZRect source)
{
    if (isDrawable(toQt(source)) && !toQt(source).isEmpty() && !toQt(destination).isEmpty()) {
        m->paintIn(toQt(destination),
                   [&](QPainter& painter) { painter.drawImage(toQt(destination), image, toQt(source)); });
    }
}

void GraphicsContext::tileImage(const QImage& image, QZRect destination, QZSize tileSize)
{
    // A null image has no width or height, which the scales below divide by.
    if (image.isNull() || !isDrawable(toQt(destination.origin())) || !m->state.transform.isInvertible())
        return;
    // This shrinks or stretches the image to one tile and puts its corner at the destination's: an
    // image 64 wide with tiles of 32 is scaled by 0.5. The brush then repeats it. The placement
    // stands on the left of the product because it applies before the user's transform.
    const QTransform placement(double(tileSize.width) / image.width(), 0, 0,
                               double(tileSize.height) / image.height(), destination.x, destination.y);
    QBrush brush(image);
    brush.setTransform(placement * m->state.transform);
    m->fill(m->outline(destination), brush);
}

void GraphicsContext::Private::drawText(std::string_view text, QZRect rect, int flags, const Font& font,
                                        QZColor color)
{
    // The strategy is set on a copy, as the loaded font is shared.
    QFont face = font.native();
    if (!state.style.antialiasing)
        face.setStyleStrategy(QFont::NoAntialias);
    else if (!state.style.fontSmoothing)
        face.setStyleStrategy(QFont::NoSubpixelAntialias);

    // Slanted glyphs reach beyond the measured room.
    paintIn(toQt(rect) + (QMarginsF() + face.pointSizeF()), [&](QPainter& painter) {
        painter.setFont(face);
        painter.setPen(toQt(color));
        // The rectangle only lays the text out; whoever wants it cut off there must clip first.
        painter.drawText(toQt(rect), flags | Qt::TextExpandTabs | Qt::TextDontClip, toQt(text));
    });
}

void GraphicsContext::drawText(std::string_view text, QZPoint corner, const Font& font, QZColor color)
{
    // `measure` expands tabs as the painting does, so the room fits the text, and without the flag
    // for wrapping no line is broken.
    const QZSize size = font.measure(text);
    m->drawText(text, {corner.x, corner.y, size.width, size.height}, 0, font, color);
}

void GraphicsContext::drawText(std::string_view text, QZRect rect, const Font& font, QZColor color)
{
    const Scope scope(*this);
    clipToRect(rect);
    m->drawText(text, rect, Qt::TextWordWrap, font, color);
}

// A graphics context's states, layers, transform, clip and path.

#include "platform/desktop/graphics/context_private.h"

#include <cmath>

namespace {

// Each layer is as large as the image, so runaway nesting must end somewhere.
constexpr size_t deepestLayer = 32;

// A stack that does not own its contexts: the last one is current. A context takes itself out when
// destroyed, so no pointer here outlives it.
std::vector<GraphicsContext*> currentContexts;

} // namespace

GraphicsContext::Private::Private(QImage& target, double scale)
    : scale(scale), size(target.size()), base(target, scale)
{
    // The clip exists from here on and is only ever replaced by another, so the code may use
    // `state.clip` without testing it.
    state.transform.scale(scale, scale);
    state.clip = std::make_shared<Clip>(Clip{.bounds = target.rect()});
}

GraphicsContext::GraphicsContext(QImage& target, double scale) : m(std::make_unique<Private>(target, scale))
{
}

GraphicsContext::~GraphicsContext()
{
    // Popping paints any layers still open into the image below, so the target image must outlive
    // the context.
    std::erase(currentContexts, this);
    while (!m->saved.empty())
        m->pop();
}

GraphicsContext* GraphicsContext::current()
{
    return currentContexts.empty() ? nullptr : currentContexts.back();
}

void GraphicsContext::makeCurrent(std::function<void()> abandon)
{
    m->abandon = std::move(abandon);
    currentContexts.push_back(this);
}

GraphicsContext::Scope::Scope(GraphicsContext& context)
    : mContext(context), mOuterFloor(context.m->floor), mCurrentCount(currentContexts.size())
{
    // The floor is set after saving, so `restore` cannot take the scope's own state. With 2 states
    // saved, the save makes 3 and the floor 3: `restore` does nothing until a fourth is there. The
    // destructor pops while at least 3 remain, which leaves the 2 from before.
    context.save();
    context.m->floor = context.m->saved.size();
}

GraphicsContext::Scope::~Scope()
{
    while (currentContexts.size() > mCurrentCount) {
        // The callback is moved out and the context taken off the stack before the call, so that
        // the callback may destroy the context, and `current` no longer returns this entry
        // meanwhile.
        const auto abandon = std::move(current()->m->abandon);
        currentContexts.pop_back();
        if (abandon)
            abandon();
    }
    Private& context = *mContext.m;
    while (context.saved.size() >= context.floor)
        context.pop();
    context.floor = mOuterFloor;
}

double GraphicsContext::scale() const
{
    return m->scale;
}

PaintStyle& GraphicsContext::style()
{
    return m->state.style;
}

void GraphicsContext::save()
{
    m->saved.push_back({m->state});
}

void GraphicsContext::restore()
{
    // A state saved by `beginLayer` is left alone; only `endLayer` or the end of the scope may pop
    // it.
    if (m->saved.size() > m->floor && !m->saved.back().layer)
        m->pop();
}

void GraphicsContext::beginLayer()
{
    save();
    // The layer lives on the heap because `surfaces` points into it, while `saved` may move its
    // elements as it grows.
    Private::Layer& layer = *(m->saved.back().layer = std::make_unique<Private::Layer>());
    if (m->surfaces.size() <= deepestLayer)
        layer.image = QImage(m->size, QImage::Format_ARGB32_Premultiplied);
    // Too deep or out of memory, the layer has no surface: drawing goes on into the surface below
    // with the style unchanged, and `endLayer` still finds its match.
    if (layer.image.isNull())
        return;
    layer.image.fill(Qt::transparent);
    m->surfaces.push_back(&layer.surface.emplace(layer.image, m->scale));
    // The saved state keeps the alpha, blend mode and shadow, and `pop` applies them once to the
    // whole layer. Left set here, they would act on each shape as well.
    style().alpha = 1;
    style().blendMode = BlendMode::normal;
    style().shadow.reset();
}

void GraphicsContext::endLayer()
{
    // `above` ends one past the innermost layer, or at the floor if this scope has none, and then
    // nothing is popped. With a floor of 1, 4 states and a layer at index 2 it stops at 3, and
    // popping leaves 2 states: those saved inside the layer go with it.
    size_t above = m->saved.size();
    while (above > m->floor && !m->saved[above - 1].layer)
        --above;
    while (above > m->floor && m->saved.size() >= above)
        m->pop();
}

void GraphicsContext::Private::pop()
{
    // The outer state comes back first, since the layer is painted with its clip and style. The
    // layer's surface must be off the stack by then, or the image would be painted into itself.
    state = std::move(saved.back().state);
    const std::unique_ptr<Layer> layer = std::move(saved.back().layer);
    saved.pop_back();
    if (!layer || !layer->surface)
        return;
    surfaces.pop_back();
    layer->surface.reset();
    surface().paint(
        state, {}, [&] { return state.clip->bounds; },
        [&](QPainter& painter) { painter.drawImage(0, 0, layer->image); });
}

void GraphicsContext::concatenate(const AffineMatrix& matrix)
{
    const auto& [a, b, c, d, tx, ty] = matrix;
    const QTransform product = QTransform(a, b, c, d, tx, ty) * m->state.transform;
    // An infinity or NaN in any part carries through to the sum. The zero scale that replaces such
    // a product has no inverse, so strokes, gradients, images and text draw nothing until an
    // earlier state returns.
    const bool isFinite = std::isfinite(product.determinant() + product.dx() + product.dy());
    m->state.transform = isFinite ? product : QTransform::fromScale(0, 0);
}

void GraphicsContext::rotate(double angle)
{
    concatenate({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle)});
}

void GraphicsContext::Private::narrowClip(const QRectF& bounds, std::optional<QPainterPath> shape)
{
    // A rectangle is wholly in `bounds`, so only a clip with a path needs to be kept behind the new one.
    auto outer = state.clip->path ? state.clip : state.clip->outer;
    // Saved states may share the old clip, so a new one is made rather than the old one changed.
    state.clip =
        std::make_shared<Clip>(Clip{bounds & state.clip->bounds, std::move(shape), std::move(outer)});
}

void GraphicsContext::clipToPath()
{
    // An empty path leaves the clip as it was.
    if (const QPainterPath& shape = m->path.native(); !shape.isEmpty())
        m->narrowClip(shape.controlPointRect(), trimmedTo(shape, m->visibleArea()));
    beginPath();
}

void GraphicsContext::clipToRect(QZRect rect)
{
    const QPainterPath shape = trimmedTo(m->outline(rect), m->visibleArea());
    // An upright rectangle is described fully by its bounds; a turned one needs its path as well.
    const bool isUpright = m->state.transform.type() <= QTransform::TxScale;
    m->narrowClip(shape.controlPointRect(), isUpright ? std::nullopt : std::optional(shape));
}

QPainterPath GraphicsContext::Private::outline(QZRect rect) const
{
    // A path of its own leaves the one that the user is building untouched.
    DevicePath shape(state.transform);
    shape.addRect(toQt(rect));
    return shape.native();
}

void GraphicsContext::beginPath()
{
    m->path.clear();
}

void GraphicsContext::moveTo(QZPoint point)
{
    m->path.moveTo(toQt(point));
}

void GraphicsContext::lineTo(QZPoint point)
{
    m->path.lineTo(toQt(point));
}

void GraphicsContext::quadTo(QZPoint control, QZPoint end)
{
    m->path.quadTo(toQt(control), toQt(end));
}

void GraphicsContext::cubicTo(QZPoint control1, QZPoint control2, QZPoint end)
{
    m->path.cubicTo(toQt(control1), toQt(control2), toQt(end));
}

void GraphicsContext::addArc(QZPoint center, double radius, double start, double sweep)
{
    m->path.addArc(toQt(center), radius, start, sweep);
}

void GraphicsContext::addTangentArc(QZPoint corner, QZPoint towards, double radius)
{
    m->path.addTangentArc(toQt(corner), toQt(towards), radius);
}

void GraphicsContext::addRect(QZRect rect)
{
    m->path.addRect(toQt(rect));
}

void GraphicsContext::addOval(QZRect rect)
{
    m->path.addOval(toQt(rect));
}

void GraphicsContext::endSubpath()
{
    m->path.endSubpath();
}

void GraphicsContext::closePath()
{
    m->path.close();
}

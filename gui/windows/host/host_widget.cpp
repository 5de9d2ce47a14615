// The host widget's drawing, and its answers to the views' requests.
#include "gui/windows/host/host_widget.h"

#include "gui/views/drawing/rectangles.h"
#include "gui/windows/host/drag_image.h"
#include "gui/windows/host/qt_events.h"
#include "gui/windows/host/scroll_widget.h"
#include "gui/windows/window/view_window.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "platform/desktop/graphics/graphics_context.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

// Qt cuts a region into bands, and a view would draw once for each. This joins the bands that touch.
std::vector<QRect> separateParts(const QRegion& region)
{
    std::vector<QRect> parts;
    for (QRect rect : region) {
        // Growing by one pixel makes neighbours overlap: rows 10 to 19 become 9 to 20, which meets
        // a part that ends at row 9.
        const auto touches = [&](const QRect& part) { return part.intersects(rect + (QMargins() + 1)); };
        // The joined rectangle is larger and may touch parts that were passed before, so the
        // search starts again until none is left.
        for (auto part = parts.begin(); (part = std::ranges::find_if(parts, touches)) != parts.end();) {
            rect |= *part;
            parts.erase(part);
        }
        parts.push_back(rect);
    }
    return parts;
}

QPoint toPixel(QZPoint point)
{
    // Borrows the rounding and the limits of toWidgetRect, so a NaN coordinate becomes 0.
    return toWidgetRect({point.x, point.y}).topLeft();
}

} // namespace

HostWidget::HostWidget(ViewWindow& window, Ground ground, QScrollArea* scrollArea)
    : mWindow(window), mGround(ground), mScrollArea(scrollArea)
{
    setAcceptDrops(true);
    // Without this Qt reports moves only while a button is down, and pointerMoved could not pass
    // on mouse-over.
    setMouseTracking(true);
}

HostWidget::~HostWidget() = default;

void HostWidget::addDamage(QZRect rect)
{
    // Aligning rounds outwards, so pixels that are only partly covered are painted too: 0.5 to 1.5
    // becomes 0 to 2.
    if (const QZRect shown = rectIntersection(rect, hostBounds()); shown.width > 0 && shown.height > 0)
        update(toQt(shown).toAlignedRect());
}

void HostWidget::showCursor(Cursor cursor)
{
    // Indexed by the enumerator's value, so the order must follow Cursor and a new cursor needs an
    // entry here.
    constexpr Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::SizeHorCursor, Qt::OpenHandCursor};
    setCursor(shapes[int(cursor)]);
}

std::unique_ptr<ScrollArea> HostWidget::makeScrollArea()
{
    return std::make_unique<ScrollWidget>(mWindow, Ground::parentHost, this);
}

void HostWidget::runDrag(QZPoint, const DragDescription& description)
{
    // With no button held, there would be no release to end the drag.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    auto* data = new QMimeData;
    data->setData(sQZObjType, "qzob");
    if (description.text)
        data->setText(toQt(*description.text));

    // Qt deletes the drag object when it is done, and the drag owns the mime data, so neither is
    // deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (const auto image = makeDragImage(description.label)) {
        // With an image 20 high the hot spot is (10, 15), which lies within the bead.
        constexpr QPoint gripFromLowerLeft(10, -5);
        drag->setPixmap(QPixmap::fromImage(image->image()));
        drag->setHotSpot(QPoint(0, image->height()) + gripFromLowerLeft);
    }
    drag->exec(Qt::CopyAction);
}

std::optional<int> HostWidget::runMenu(std::span<const std::string> items, int current, QZPoint corner)
{
    QMenu menu(this);
    for (const std::string& item : items) {
        // A single ampersand would mark a mnemonic, and a tab would start the shortcut column.
        QAction* action = menu.addAction(toQt(item).replace('&', "&&").replace('\t', ' '));
        // Separators remain actions, so positions match the items: choosing B from A, -, B returns
        // 2.
        action->setSeparator(item == "-");
        action->setCheckable(!action->isSeparator());
    }
    menu.setSeparatorsCollapsible(false);
    // Null when current is out of range, such as -1; the menu then opens with nothing marked.
    QAction* marked = menu.actions().value(current);
    if (marked) {
        marked->setChecked(true);
        menu.setActiveAction(marked);
    }
    QAction* chosen = menu.exec(mapToGlobal(toPixel(corner)), marked);
    return chosen ? std::optional(int(menu.actions().indexOf(chosen))) : std::nullopt;
}

void HostWidget::autoscroll(QZPoint where)
{
    if (const QPoint point = toPixel(where); mScrollArea)
        mScrollArea->ensureVisible(point.x(), point.y(), 0, 0);
}

QRect HostWidget::visiblePart() const
{
    // A scrolled host has a negative position: at (0, -300) in a viewport of 200 by 100, the
    // visible part starts at (0, 300).
    return mScrollArea ? QRect(-pos(), mScrollArea->viewport()->size()) & rect() : rect();
}

void HostWidget::paintEvent(QPaintEvent* event)
{
    // A primitive has asked for a picture. The views cannot call the language now, so it gets the last one.
    if (gLangMutex.heldByThisThread())
        update(event->region());
    else
        redraw(event->region());

    if (mBacking)
        QPainter(this).drawImage(mBackedPart, mBacking->image());
}

void HostWidget::redraw(QRegion damage)
{
    // A scroll, a resize or a new pixel ratio calls for a new bitmap. It holds no earlier picture,
    // so the damage grows to the whole visible part. 300 by 200 points at ratio 2 take 600 by 400
    // pixels.
    if (mBackedPart != visiblePart() || mBackedScale != devicePixelRatio()) {
        mBackedPart = visiblePart();
        mBackedScale = devicePixelRatio();
        const QSize pixels = mBackedPart.size() * mBackedScale;
        mBacking.emplace(pixels.width(), pixels.height());
        damage = mBackedPart;
    }
    if (!mBacking || !mBacking->isValid())
        return;

    GraphicsContext context(mBacking->image(), mBackedScale);
    context.makeCurrent();
    // Lets the views draw in host coordinates although the bitmap begins at the visible part.
    context.translate(-mBackedPart.x(), -mBackedPart.y());
    const std::vector<QRect> parts = separateParts(damage & mBackedPart);
    for (const QRect& part : parts) {
        if (mGround == Ground::windowColor)
            context.fillRect(fromQt(part), fromQt(palette().color(QPalette::Window)));
        else
            context.clearRect(fromQt(part));
        drawRect(context, fromQt(part));
    }

    // The hook runs once, after all parts are drawn, and is clipped to them together.
    for (const QRect& part : parts)
        context.addRect(fromQt(part));
    context.clipToPath();
    if (const GraphicsContext::Scope scope(context); !parts.empty())
        mWindow.callDrawHook();
}

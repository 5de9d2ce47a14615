#include "gui/windows/host/scroll_widget.h"

#include "gui/views/tree/scroll_view.h"
#include "gui/windows/host/qt_events.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QCoreApplication>
#include <QScrollBar>

ScrollWidget::ScrollWidget(ViewWindow& window, HostWidget::Ground ground, QWidget* parent)
    : QScrollArea(parent), mHost(new HostWidget(window, ground, this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    setWidgetResizable(true);
    setWidget(mHost);
    mHost->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    for (const QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &ScrollWidget::reportScrolling);
}

void ScrollWidget::reportScrolling()
{
    if (auto* view = dynamic_cast<QZScrollTopView*>(mHost->topView()))
        view->userScrolled();
}

// Qt would wait for the event loop, or for the window to be shown, but the language may ask at once.
// Each scroll bar that comes or goes changes the room, and so takes another round.
void ScrollWidget::layOutNow()
{
    constexpr int numRounds = 4;
    for (int round = 0; round < numRounds; ++round) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    mHost->followBounds();
}

QZRect ScrollWidget::areaFrame() const
{
    return fromQt(geometry());
}

void ScrollWidget::setAreaFrame(QZRect frame)
{
    setGeometry(toWidgetRect(frame));
    layOutNow();
}

void ScrollWidget::setAreaStyle(Style style)
{
    const Qt::ScrollBarPolicy shown =
        style.autohidesScrollers ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(style.hasHorizontalScroller ? shown : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(style.hasVerticalScroller ? shown : Qt::ScrollBarAlwaysOff);
    setFrameStyle(style.hasBorder ? int(Box) | Plain : NoFrame);
}

// Qt would leave the keys with the hidden widget, since a host keeps it from moving the focus on.
void ScrollWidget::setAreaVisible(bool visible)
{
    if (!visible && isAncestorOf(window()->focusWidget()))
        parentWidget()->setFocus();
    setVisible(visible);
}

void ScrollWidget::setMinimumContentSize(QZSize size)
{
    mHost->setMinimumSize(toWidgetRect({0, 0, size.width, size.height}).size());
    layOutNow();
    mHost->update();
}

QZPoint ScrollWidget::scrollPosition() const
{
    return {float(horizontalScrollBar()->value()), float(verticalScrollBar()->value())};
}

void ScrollWidget::scrollTo(QZPoint position)
{
    const QRect place = toWidgetRect({position.x, position.y});
    horizontalScrollBar()->setValue(place.x());
    verticalScrollBar()->setValue(place.y());
}

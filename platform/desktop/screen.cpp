#include "platform/desktop/screen.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// X11 keeps places and sizes in 16 bits.
constexpr float maxCoordinate = 16383;

int mainScreenHeight()
{
    return QGuiApplication::primaryScreen()->size().height();
}

int toPixels(float value, float least)
{
    return int(std::lround(std::clamp(std::isnan(value) ? 0 : value, least, maxCoordinate)));
}

} // namespace

QZRect mainScreenBounds()
{
    return fromQtScreenRect(QGuiApplication::primaryScreen()->geometry());
}

QZPoint mouseLocation()
{
    const QPoint place = QCursor::pos();
    return {float(place.x()), float(mainScreenHeight() - place.y())};
}

QRect toQtScreenRect(QZRect rect)
{
    const int height = toPixels(rect.height, 1);
    const int top = mainScreenHeight() - (toPixels(rect.y, -maxCoordinate) + height);
    return {toPixels(rect.x, -maxCoordinate), top, toPixels(rect.width, 1), height};
}

QZRect fromQtScreenRect(const QRect& rect)
{
    return fromQt(
        QRectF(rect.x(), mainScreenHeight() - (rect.y() + rect.height()), rect.width(), rect.height()));
}

void setAlwaysOnTop(QWidget& window, bool onTop)
{
    window.overrideWindowFlags(window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
    if (QWindow* native = window.windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

bool isAlwaysOnTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

/*
 * Translates between Qt's geometry, pointer events and drags and the forms that the views use.
 * Mouse and pen events end up in the same MouseEvent, so the host can treat them alike. A drag is
 * tried as a language object, then as local files, then as text, and the latter two are stored as
 * the dragged object.
 */
#include "gui/windows/host/qt_events.h"

#include "gui/views/host/dragged_object.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/input/key_translation.h"
#include "platform/desktop/system_log.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <cmath>

namespace {

int toPixels(float value, float least)
{
    constexpr float most = 1 << 22;
    // NaN is replaced first, because clamp would let it through and its conversion to an integer
    // has no defined result. With a least of 0, a width of -5 gives 0 and 2.5 gives 3.
    return int(std::lround(std::clamp(std::isnan(value) ? 0 : value, least, most)));
}

TabletReading readPen(const QTabletEvent& event)
{
    constexpr double fullTilt = 60, fullTurn = 360; // degrees
    constexpr int deviceIDMask = 0xFFFF;
    // A tilt of 30 degrees gives 0.5, and anything beyond 60 stays at 1.
    const auto scaled = [](double tilt) { return float(std::clamp(tilt / fullTilt, -1.0, 1.0)); };
    // Adding a full turn before fmod brings negative angles into range: -90 becomes 270, while 90
    // stays 90.
    return {.pressure = float(event.pressure()),
            .tilt = {scaled(event.xTilt()), scaled(event.yTilt())},
            .deviceID = int(event.pointingDevice()->uniqueId().numericId() & deviceIDMask),
            .absoluteZ = int(event.z()),
            .rotation = float(std::fmod(event.rotation() + fullTurn, fullTurn))};
}

// A move names no button of its own.
Qt::MouseButton buttonOf(const QSinglePointEvent& event)
{
    const int held = event.buttons().toInt();
    // Isolates the lowest bit that is set: with left (1) and right (2) held, 3 & -3 is 1, the left
    // button. With none held it is 0, which is NoButton.
    return event.button() != Qt::NoButton ? event.button() : Qt::MouseButton(held & -held);
}

std::vector<std::string> localFilesOf(const QMimeData& data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

} // namespace

QRect toWidgetRect(QZRect rect)
{
    // A place may be negative, but a size may not, hence the two lower limits.
    constexpr float leastPlace = -(1 << 22);
    return {toPixels(rect.x, leastPlace), toPixels(rect.y, leastPlace), toPixels(rect.width, 0),
            toPixels(rect.height, 0)};
}

MouseEvent toMouseEvent(const QSinglePointEvent& event, int clickCount, QPoint origin)
{
    const auto* pen = dynamic_cast<const QTabletEvent*>(&event);
    // When one button is released while another is held, buttons() is not empty, so the type is
    // tested as well.
    const bool isPressed = event.buttons() != Qt::NoButton && event.type() != QEvent::MouseButtonRelease;
    return {.where = fromQt(event.position() + origin),
            .modifiers = translateModifiers(event.modifiers()),
            .buttonNumber = translateButton(buttonOf(event)),
            .clickCount = clickCount,
            .tablet = pen ? readPen(*pen) : TabletReading{.pressure = isPressed ? 1.0f : 0.0f}};
}

bool adoptDraggedObject(const QDropEvent& event)
{
    const QMimeData& data = *event.mimeData();
    systemLog(std::string("dragSource ")
              + (event.source() ? event.source()->metaObject()->className() : "(null)"));
    systemLog("types " + data.formats().join(", ").toStdString());
    // Qt gives a source only for drags that began in this application, so the format alone is not
    // enough.
    if (event.source() && data.hasFormat(sQZObjType))
        return true;

    // A file manager offers its files as text too.
    if (const auto paths = localFilesOf(data); !paths.empty()) {
        setDraggedFiles(paths);
        return true;
    }
    if (!data.hasText())
        return false;
    const std::string text = data.text().toStdString();
    systemLog("string " + text);
    systemLog("goingto imp");
    setDraggedText(text);
    return true;
}

// Between Qt's widgets and events and what the views know: for the host, and for the views that are widgets.
#pragma once

#include "gui/views/host/mouse_event.h"

#include <QRect>

class QDropEvent;
class QSinglePointEvent;

// Whatever the numbers, the result is a place and a size that a widget can have.
QRect toWidgetRect(QZRect rect);

// From a mouse or a tablet event. `origin` is the place, in the host, of the widget that got it.
MouseEvent toMouseEvent(const QSinglePointEvent& event, int clickCount, QPoint origin = {});

// For a drag that enters. Text or files from elsewhere become the language's dragged object. False when
// the drag holds nothing for it.
bool adoptDraggedObject(const QDropEvent& event);

// The format that marks the drag of a language object. The object itself stays in the language.
inline constexpr const char* sQZObjType = "Quzari object address";

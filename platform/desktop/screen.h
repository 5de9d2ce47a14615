// The language's screen coordinates begin at the lower left corner of the main screen, and y grows
// upwards. They are converted here and nowhere else.
#pragma once

#include "platform/desktop/graphics/geometry.h"

class QRect;
class QWidget;

QZRect mainScreenBounds();
QZPoint mouseLocation();

// Whatever the numbers, the result is a place and a size that a window can have.
QRect toQtScreenRect(QZRect rect);
QZRect fromQtScreenRect(const QRect& rect);

// Keeps a window above the ordinary ones, without hiding it as the widget's own setter does.
void setAlwaysOnTop(QWidget& window, bool onTop);
bool isAlwaysOnTop(const QWidget& window);

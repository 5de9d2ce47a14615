// What a view is told of the mouse, or of a tablet's pen.
#pragma once

#include "platform/desktop/graphics/geometry.h"
#include "platform/desktop/input/keys.h"

enum MouseButton : int { leftButton, rightButton, middleButton };

// A mouse has full pressure while a button is down, and zeros for the rest.
struct TabletReading {
    float pressure = 0; // 0 to 1
    QZPoint tilt;       // -1 to 1
    int deviceID = 0;
    int absoluteZ = 0;
    float rotation = 0; // degrees, 0 to 360
};

struct MouseEvent {
    QZPoint where; // in window coordinates
    int modifiers = 0;
    int buttonNumber = leftButton;
    int clickCount = 0;
    TabletReading tablet = {};

    bool hasCommand() const { return modifiers & commandModifier; }
};

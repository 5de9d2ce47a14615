// Between Qt's keys and the language's. The editor, the menus and the views all go through here.
#pragma once

#include "platform/desktop/input/keys.h"

#include <Qt>

class QKeyEvent;

KeyStroke translateKey(const QKeyEvent& event);

// For a modifier key itself the stroke's modifiers are those that hold after the event.
bool isModifierKey(const QKeyEvent& event);

// Qt tells of Caps Lock only with a key, so this adds the state that the last key showed.
int translateModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers toQtModifiers(int modifiers);

// Left 0, right 1, middle 2, and the others from 3 on.
int translateButton(Qt::MouseButton button);

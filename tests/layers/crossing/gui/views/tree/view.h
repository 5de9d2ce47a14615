#pragma once

#include "lang/runtime/objects/object.h"
#include "platform/desktop/graphics/context.h"

#include <QWidget>

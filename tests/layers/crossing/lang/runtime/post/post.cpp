#include "gui/views/tree/view.h"
#include "lang/runtime/objects/object.h"

#include <cstdio>

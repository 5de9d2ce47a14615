#include "lang/runtime/objects/object.h"
#include "server/server.h"

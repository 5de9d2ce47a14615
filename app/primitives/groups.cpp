#include "app/primitives/groups.h"

#include "gui/views/gui_symbols.h"
#include "gui/views/view_primitives.h"
#include "gui/windows/menus/menu_item_primitives.h"
#include "lang/runtime/interpreter/hooks.h"

namespace {

void initGUIPrimitives()
{
    initGUISymbols();

    initTextWindowPrimitives();
    initTextContentPrimitives();
    initDeferredTaskPrimitives();
    initMenuItemPrimitives();
}

} // namespace

void installApplicationPrimitiveHooks()
{
    gRuntimeHooks.initGUIPrimitives = initGUIPrimitives;
    gRuntimeHooks.initQZViewPrimitives = initQZViewPrimitives;
}

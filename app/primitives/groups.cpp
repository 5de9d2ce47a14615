/*
 * Connects the application's primitives to the language runtime. Most groups are only stored as
 * functions in gRuntimeHooks, for the runtime to call later, while the native views and the maker
 * of text views are registered at once. A new group of GUI primitives has to be called from
 * initGUIPrimitives() to be found by the language.
 */
#include "app/primitives/groups.h"

#include "app/bridge/bridge.h"
#include "app/views/window_text_view.h"
#include "gui/views/gui_symbols.h"
#include "gui/views/view_primitives.h"
#include "gui/views/view_registry.h"
#include "gui/windows/images/image_primitives.h"
#include "gui/windows/menus/menu_item_primitives.h"
#include "gui/windows/native/native_views.h"
#include "gui/windows/panels/user_panel.h"
#include "gui/windows/pen/pen_primitives.h"
#include "gui/windows/window/window_primitives.h"
#include "lang/runtime/interpreter/hooks.h"

namespace {

void initGUIPrimitives()
{
    // Comes first, so that the symbols are in place before any group below is registered.
    initGUISymbols();

    initTextWindowPrimitives();
    initTextContentPrimitives();
    initWindowPrimitives();
    initTextDrawingPrimitives();
    initPenPrimitives();
    initStringPromptPrimitives();
    initDeferredTaskPrimitives();
    initMenuItemPrimitives();
    initUserPanelPrimitives();
    initQZImagePrimitives();
}

} // namespace

void installApplicationPrimitiveHooks()
{
    gRuntimeHooks.initCocoaFilePrimitives = initCocoaFilePrimitives;
    gRuntimeHooks.initGUIPrimitives = initGUIPrimitives;
    gRuntimeHooks.initQZViewPrimitives = initQZViewPrimitives;
    gRuntimeHooks.initCocoaBridgePrimitives = initCocoaBridgePrimitives;
    // Called directly and not through a hook, so a compilation does not repeat these two
    // registrations.
    registerNativeViews();
    registerViewMaker("QZTextView", makerOf<QZCocoaTextView>());
}

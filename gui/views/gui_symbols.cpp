/*
 * Looks up the shared symbols by name; it must run again after a compilation, before they are
 * used.
 */
#include "gui/views/gui_symbols.h"

#include "lang/runtime/symbols/symbol.h"

void initGUISymbols()
{
    s_draw = getsym("draw");
    s_font = getsym("QZFont");
    s_closed = getsym("closed");
    s_doaction = getsym("doAction");
    s_didBecomeKey = getsym("didBecomeKey");
    s_didResignKey = getsym("didResignKey");
}

// The symbols that windows, views, menus and panels share. Every compilation makes them anew.
#pragma once

struct KroSymbol;

inline KroSymbol* s_draw;
inline KroSymbol* s_font;
inline KroSymbol* s_closed;
inline KroSymbol* s_doaction;
inline KroSymbol* s_didBecomeKey;
inline KroSymbol* s_didResignKey;

void initGUISymbols();

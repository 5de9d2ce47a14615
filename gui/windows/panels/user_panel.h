// A user panel is a window drawn in Qt Designer whose controls report to a language object. A control is
// known by its tag: the sum of the positive dynamic properties "tag" of itself and of the widgets around it.
// Main thread only.
#pragma once

void initUserPanelPrimitives();

// Before a recompilation, without the language lock. Each panel sends "closed".
void closeAllUserPanels();

// The language's drawing. It has no state of its own: all is in the current graphics context, which
// exists while a view or an image is being drawn.
#pragma once

void initPenPrimitives();

// Strings, fonts and colours, and with them the cursor and the mouse.
void initTextDrawingPrimitives();

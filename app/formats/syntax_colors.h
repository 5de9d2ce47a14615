// Colours source code, on demand. The colours become formats of the text, and so are saved with rich text.
// Main thread only.
#pragma once

#include "platform/desktop/graphics/geometry.h"

class QTextDocument;
class QTextEdit;

// A change shows from the next colouring on.
inline QZColor synColText{0, 0, 0, 1};
inline QZColor synColClass{0, 0, 0.75f, 1};
inline QZColor synColString{0.375f, 0.375f, 0.375f, 1};
inline QZColor synColSymbol{0, 0.45f, 0, 1};
inline QZColor synColComment{0.75f, 0, 0, 1};
inline QZColor synColNumber{0, 0, 0, 1};

// Colours the selection, or everything when nothing is selected, in one undo step. A read-only view stays
// as it is.
void SyntaxColorize(QTextEdit& view);

void colorizeRange(QTextDocument& text, int start, int end);

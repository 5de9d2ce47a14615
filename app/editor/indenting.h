// Indentation that follows the typing.
#pragma once

class QZTextView;

// Breaks the line, and begins the new one as the old one began. A view that indents by itself adds a tab
// behind an open brace.
void autoIndent(QZTextView& view);

// Right after a "}" was typed as the first thing on a line: lines it up with the line of its "{".
void outdentBrack(QZTextView& view);

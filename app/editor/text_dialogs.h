// The commands on a text view that first ask the user something.
#pragma once

class QZTextView;

// For the selection, or else for the whole text.
void askForFont(QZTextView& view);
void askForTextColor(QZTextView& view);

// The text is wrapped to the width of the page.
void askToPrint(QZTextView& view);

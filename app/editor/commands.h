// The commands that act on a text view. Each is one undo step, and changes nothing in a view that is
// not editable.
#pragma once

#include "app/editor/text_range.h"

class QColor;
class QFont;
class QTextCharFormat;
class QZTextView;

// Makes the selection, or else the current line, the command line, moves the insertion point behind it
// and sends the message to the process. While no library is compiled it only posts that there is none.
void sendSelection(QZTextView& view, const char* selector);
// The same, for a message that the user did not ask for: the selection stays, and nothing is posted.
void sendSelectionInPlace(QZTextView& view, const char* selector);

// These work on the start of the selection and of each further line in it.
void commentCode(QZTextView& view);
void uncommentCode(QZTextView& view);
void shiftRight(QZTextView& view);
void shiftLeft(QZTextView& view);

void wrapParensBegin(QZTextView& view, const QString& opening, const QString& closing);

// Selects the inside of the brackets around the selection, and steps out when used again.
void balanceParens(QZTextView& view);

// These change the selection, and what is typed next.
void toggleBold(QZTextView& view);
void toggleItalic(QZTextView& view);
void toggleUnderline(QZTextView& view);

// These two work also in a view that is not editable.
void setTextColor(QZTextView& view, TextRange range, const QColor& color);
void setTextFont(QZTextView& view, TextRange range, const QFont& font);

// Shows which bracket the replacement closes, or blinks when it closes none.
void flashMatchingBracket(QZTextView& view, TextRange range, const QString& replacement);

// Counts from 1, and counts lines as they are wrapped.
void selectLine(QZTextView& view, int number);
// 0 in an empty text.
int numberOfLineAt(const QZTextView& view, int position);

// The range is cut to the text. A negative size selects the line of `start`.
void selectRangeStart(QZTextView& view, int start, int size);

// Selects the underlined words around the position, within their line and with their brackets.
bool selectUnderlinedText(QZTextView& view, int position);

// The format of the character at an index that lies inside the text.
QTextCharFormat formatAt(const QZTextView& view, int index);

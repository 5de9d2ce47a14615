// The application's own menu items, and where their commands go.
#pragma once

class MyDocument;
class QZTextView;

void buildMainMenu();

// The document whose window is key. Null while another kind of window is.
MyDocument* keyDocument();

// The text view that has the keys, in a document or in a window of the language. Else null.
QZTextView* keyTextView();

// The post window: the document that shows all posted text. Any document can be it. Main thread only.
#pragma once

class MyDocument;

// Null while there is none, and posted text is then dropped.
MyDocument* postWindow();
void setPostWindow(MyDocument* document);

inline bool isPostWindow(const MyDocument& document)
{
    return postWindow() == &document;
}

// How much text the post window keeps, in characters. Past that the oldest lines give way, and one line at
// the top counts them.
inline int postWindowLimit = 4 << 20;

void postWindowToFront();
void clearPostWindow();

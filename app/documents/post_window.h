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

void postWindowToFront();
void clearPostWindow();

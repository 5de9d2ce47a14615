// The open documents. Main thread only.
#pragma once

#include "app/documents/document.h"

// In the order in which they were opened.
const QList<MyDocument*>& documents();

// The one whose window was key last. Null only when there is none.
MyDocument* frontDocument();

// The first untitled document of a run becomes the post window, and starts the language.
MyDocument& openUntitledDocument();

// Opens the file, or brings it to the front when it is open already. Null when it cannot be read, which
// the user is told unless the language asked.
MyDocument* openDocument(const QString& path);

// Opens a copy of unsaved work in the place of the document that it was. False when it cannot be read.
bool openRecoveredDocument(const QString& copy, const QString& path, const QString& title,
                           const QString& type, const FileStamp& known);

// Asks about each edited document in turn, and goes on unless the user cancels.
void reviewEditedDocuments(const MyDocument::Continuation& then);

// For the documents themselves.
void noteFrontDocument(MyDocument& document);
void removeDocument(MyDocument& document);

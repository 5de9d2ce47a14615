// Unsaved work that outlives the program. When a signal or the end of the session ends it, every document
// with unsaved changes is written to a folder of the user's; the next start opens those copies, marked as
// unsaved and named for their files, and says which they were. Main thread only.
#pragma once

// Before the program ends without asking.
void saveRecoveryCopies();

// A quit that asked about each document leaves no copies behind.
void discardRecoveryCopies();

// At start, once the post window shows what is posted.
void openRecoveredDocuments();

// The program as a whole, once Qt runs.
#pragma once

#include <QStringList>

// Builds the menus, opens the post window, starts the language and opens the files, which are absolute
// paths.
void launchApplication(const QStringList& files);

// Opens them, and comes to the front.
void openFilesOfLaterStart(const QStringList& files);

// Opens the user's own copy of a short introduction, unless an earlier start has made that.
void showWelcomeOnFirstStart();

// Asks about the edited documents, and leaves the event loop unless the user cancels.
void quitApplication();

// The program as a whole, once Qt runs.
#pragma once

#include <QStringList>

// Builds the menus, opens the post window, starts the language and opens the files.
void launchApplication(const QStringList& files);

// The application's one menu. There is no bar across the screen, so every document window shows the
// same actions in a bar of its own, and their keys work in every window. Main thread only.
#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Its actions are the entries of the bar. It is never shown itself.
QMenu& mainMenu();

// The submenu of the entry with that title, or null.
QMenu* findTopMenu(const QString& title);

// A bar that keeps showing whatever the main menu holds.
QMenuBar* newMenuBar(QWidget* parent);

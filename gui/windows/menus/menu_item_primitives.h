// The menu items that the language adds to the main menu.
#pragma once

void initMenuItemPrimitives();

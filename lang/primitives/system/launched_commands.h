// The commands that `String:launch` starts end with the program, however it ends. One that the library
// has asked to end, such as a server that was told to quit, needs a moment to end on its own and close
// its files, before the end of the program would end it at once.
#pragma once

#include <chrono>

// Waits until every launched command has ended, for at most `patience`. Any thread may call it.
void awaitLaunchedCommands(std::chrono::milliseconds patience);

// Reading code from standard input, a terminal or a pipe, a whole block at a time.
#pragma once

#include <string>
#include <sys/types.h>

class MainLoop;

// Appends what one read gives. Answers its size: 0 at the end, below 0 after an error.
ssize_t readSome(int descriptor, std::string& text);

// Evaluates each block and posts its value, until the input ends or the loop is asked to stop. At a
// terminal it prompts for each line.
void runStandardInput(MainLoop& loop);

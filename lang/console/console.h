// The language without windows. Everything here belongs to the main thread; posted text goes to
// whichever sink is installed.
#pragma once

#include <string>
#include <string_view>

enum class StartUpText : bool { OnFailure, Always };

// Compiles the class library and starts it. False when it does not compile.
bool startLibrary(StartUpText show);

// Each runs its text as one command line.
void evaluate(std::string_view text);
void evaluateAndPost(std::string_view text);
// False when the file does not parse, which is posted, and then nothing of it runs.
bool evaluateFile(const std::string& path, std::string_view text);

// Stops whatever plays, as the process's `stop` does, and answers whether anything played.
bool stopWhatPlays();

// Whether a command line has failed to compile, or an error has gone uncaught in any run.
bool languageHasFailed();

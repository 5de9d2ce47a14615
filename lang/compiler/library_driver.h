// Compiling the class library, and the host's way into it once it runs.
//
// Nothing of the library is stored: every start and every recompilation reads its source folders, and
// ends everything that the library before it had made.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct KroSymbol;

// Main thread, without the language lock; the memory pools must exist. Shuts the old library down,
// compiles the class-library folder and the extension folders, and starts the result.
// Answers `compiledOK`, and never throws.
bool compileLibrary();
// The same for other folders. Messages give paths relative to the first.
bool compileLibraryFrom(std::span<const std::string> folders);

// Main thread, without the language lock. Closes the windows, sends `shutdown` and stops the clocks.
void shutdownLibrary();
// Only sends `shutdown`.
void aboutToCompileLibrary();

// Under the language lock. Sends a message to the process, which may then touch windows. Never throws.
void runLibrary(KroSymbol* selector);
// Under the language lock. Makes `text` the interpreter's command line and sends a message to the process.
void interpretCmdLine(std::string_view text, const char* selector);

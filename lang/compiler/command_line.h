// Compiling text while the library runs: the road of everything that a user evaluates.
#pragma once

#include <string>
#include <string_view>

struct KroBlock;
struct VMGlobals;

// Under the language lock. Answers a closed FunctionDef, or null after posting what is wrong or that the
// text holds no code; `compileErrors` tells the two apart. Nothing refers to the answer yet, so the caller
// must not collect before something does.
KroBlock* compileCommandLine(VMGlobals* g, std::string_view text);

// Errors in a command line name "selected text" as its file. A front end that runs the text of a whole
// file as one command line names the file instead, while this lives; code that the file's code compiles
// in turn keeps the usual name. One at a time, on the main thread.
class CommandLineFile {
public:
    CommandLineFile(std::string path, std::string_view text);
    CommandLineFile(const CommandLineFile&) = delete;
    CommandLineFile& operator=(const CommandLineFile&) = delete;
    ~CommandLineFile();

    // The name for errors in `text`.
    static const char* nameFor(std::string_view text);

private:
    std::string mPath;
    std::string_view mText;
};

// "_CompileExpression": a Function of the interpreter's argument. On failure nil replaces the receiver.
int prCompileString(VMGlobals* g, int numArgsPushed);

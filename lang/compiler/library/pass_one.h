// The first pass over the class library finds out which classes there are and where their text lies,
// skipping each body by its brackets, so that the second can compile them superclasses first.
#pragma once

#include "foundation/files/folders.h"
#include "lang/runtime/symbols/symbol.h"

#include <deque>
#include <span>

// A stretch of a file's text, and the number of lines before it.
struct SourceRange {
    KroSymbol* fileSym;
    int startPos;
    int endPos;
    int lineOffset;
};

struct classdep {
    KroSymbol* className;
    KroSymbol* superClassName; // `none` for Object
    SourceRange range;
    std::vector<const classdep*> subclasses;
};

// While it lives, the name of each class points to its record, and that of each file to its text.
class LibraryOutline {
public:
    LibraryOutline() = default;
    LibraryOutline(const LibraryOutline&) = delete;
    ~LibraryOutline();

    // False when a folder or a source file cannot be read. Bad source is counted in `compileErrors`.
    bool passOne(std::span<const std::string> folders);

    std::deque<classdep> classes;
    // Each runs from the first extension of a file to the file's end.
    std::vector<SourceRange> extensions;
    std::vector<KroSymbol*> files;
    int numClassDeps = 0; // the definitions met, duplicates included

private:
    bool passOne_ProcessDir(const std::string& path);
    bool passOne_ProcessOneFile(const std::string& path);
    bool parseOneClass(KroSymbol* fileSym);
    void newClassDependancy(KroSymbol* className, KroSymbol* superClassName, const SourceRange& range);

    VisitedFolders mVisited;
};

bool isValidSourceFileName(std::string_view path);

// Starts the lexer on a range. False, after posting why, when its file cannot be read.
bool startLexer(const SourceRange& range);

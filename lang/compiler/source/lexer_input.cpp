// Starting the lexer on a file or a command line, and ending it.
#include "foundation/files/file_descriptor.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/source/lexer.h"
#include "lang/compiler/source/markup_strip.h"
#include "lang/runtime/memory/pools.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

char* allocateText(size_t length)
{
    auto* text = static_cast<char*>(allocateOrThrow(*kro_pool_compile, length + 1));
    text[length] = 0;
    return text;
}

// The whole file, terminated, in the compile pool. Null when it cannot be read.
char* getFileText(const char* path)
{
    // O_NONBLOCK keeps `open` from waiting for a writer when the path is a FIFO.
    const FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    // Positions in the source are ints, so a file of INT_MAX bytes or more is refused.
    if (!file || fstat(file.get(), &status) != 0 || status.st_size >= INT_MAX)
        return nullptr;
    char* text = allocateText(status.st_size);
    return read(file.get(), text, status.st_size) == status.st_size ? text : nullptr;
}

void startOn(SourceText source)
{
    gSource = std::move(source);
    gLexer = {};
    parseFailed = 0;
}

} // namespace

bool startLexer(KroSymbol* fileSym, int startPos, int endPos, int lineOffset)
{
    if (!fileSym->source) {
        fileSym->source = getFileText(fileSym->name);
        if (!fileSym->source)
            return false;
        // Stripped once, before a range is cut: `startPos` and `endPos` count in the plain text.
        rtf2txt(fileSym->source);
    }
    const char* text = fileSym->source;
    // An end of 0 selects the whole text, even when `startPos` is 0. A range has to lie within the
    // text.
    const bool isRange = startPos >= 0 && endPos > 0;
    startOn({.text = isRange ? std::string_view(text + startPos, text + endPos) : std::string_view(text),
             .curfilename = fileSym->name,
             .errLineOffset = std::max(lineOffset, 0),
             .errCharPosOffset = std::max(startPos, 0)});
    return true;
}

void startLexerCmdLine(std::string_view text, const char* name)
{
    // For `1+2` the copy has 4 characters, with a blank at index 3 and the terminator at index 4.
    // `rtf2txt` writes in place, which the caller's view does not allow.
    char* copy = allocateText(text.size() + 1);
    std::ranges::copy(text, copy);
    copy[text.size()] = ' ';
    rtf2txt(copy);
    startOn({.text = copy, .curfilename = name});
    // Set last, because `startOn` resets `gLexer`.
    gLexer.lexCmdLine = true;
}

void finiLexer()
{
    // Freed before the reset, which would lose the pointers.
    freeLongStack(gLexer.brackets);
    freeLongStack(gLexer.closedFuncCharNo);
    freeLongStack(gLexer.generatorStack);
    gLexer = {};
    gSource = {};
}

// Turns `gSource` into tokens for the parser and for the first pass over the class library, and keeps
// the brackets balanced on the way. There is one lexer, used under the language lock.
//
// Token numbers are those of the generated grammar.h; a punctuation mark is its own character code,
// and 0 is the end of the text.
#pragma once

#include "lang/compiler/source/long_stack.h"
#include "lang/compiler/source/source_text.h"

struct KroSlotNode;
struct KroSymbol;

struct Lexer {
    int tokenStart = 0;
    // The value of the last token that had one.
    KroSlotNode* zzval = nullptr;
    // A command line begins with a token that has no text, which tells the parser what it reads.
    bool lexCmdLine = false;

    LongStack brackets;
    // Where each open brace stands, and where the function that was closed last began.
    LongStack closedFuncCharNo;
    int lastClosedFuncCharNo = 0;

    // The parser's, kept here because it lives as long as the other two.
    LongStack generatorStack;

    std::string_view yytext() const { return gSource.readSince(tokenStart); }
};

extern Lexer gLexer;

// Starts on a range of a file, or on all of it when the positions are negative. The text is read once
// and stays with the symbol until the compile pool is emptied. False when the file cannot be read.
bool startLexer(KroSymbol* fileSym, int startPos, int endPos, int lineOffset);
// `name` stands for the file in error messages.
void startLexerCmdLine(std::string_view text, const char* name = "selected text");
void finiLexer();

int yylex();

// Skips to the bracket that closes the innermost open one, or to the end of the text when none is open.
// False after an error, which has been posted.
bool scanForClosingBracket();

// For a reader that takes code as it is typed or piped in: the position behind the first line feed at
// which every bracket, string and comment that `text` has opened is closed, or npos when more text is
// needed. Text that no more could mend, such as a stray closing bracket, ends at its line feed too, for
// the compiler to report. Posts nothing and needs no lock.
//
// A search that needs more text keeps in `scan` the last line it finished, so that the next search over
// the same text, grown at its end, goes on from there: a block that arrives a line at a time is read
// once, not once for each line.
struct BlockScan {
    size_t resume = 0;
    std::string openers; // the brackets open at `resume`, innermost last
};
size_t endOfBalancedLines(std::string_view text, BlockScan& scan);

inline size_t endOfBalancedLines(std::string_view text)
{
    BlockScan scan;
    return endOfBalancedLines(text, scan);
}

// Marks the parse as failed and shows where.
void fatal();

/*
 * Walks over comments, quoted text and brackets for two kinds of caller. The lexer's side works on
 * the process-wide `gSource` and `gLexer` and posts what it finds wrong, while
 * `endOfBalancedLines` works on a local source in silence. Both scans go through `skipFrom`, which
 * reads by way of `Delimiters` and leaves the matching to the bracket type it is given. The
 * readers expect the opening character to have been read already.
 */
#include "lang/compiler/source/delimiters.h"

#include "lang/compiler/compilation.h"
#include "lang/compiler/source/characters.h"
#include "lang/compiler/source/lexer.h"
#include "lang/runtime/post/post.h"

namespace {

// `startLine` counts within the text being read, so the offset is added. Callers note it before
// reading on, because `lineno` moves with the text.
void postUnterminated(const SourceText& source, const char* problem, int startLine)
{
    post("%s on line %d in file '%s'\n", problem, startLine + source.errLineOffset,
         asRelativePath(source.curfilename).c_str());
}

int openerOf(int closer)
{
    return closer == ')' ? '(' : closer == ']' ? '[' : '{';
}

// The open brackets of the lexer itself, which reports a mismatch.
struct LexerBrackets {
    static void open(int bracket) { pushls(gLexer.brackets, bracket); }
    static bool close(int bracket) { return closeBracket(bracket); }
};

// Open brackets kept in silence, innermost last.
struct QuietBrackets {
    std::string openers;

    void open(int bracket) { openers += char(bracket); }
    // A mismatch leaves the openers as they were, whereas `closeBracket` takes one off the lexer's
    // stack even then.
    bool close(int bracket)
    {
        if (openers.empty() || openers.back() != openerOf(bracket))
            return false;
        openers.pop_back();
        return true;
    }
};

enum class Skip {
    done,
    broken,       // by what no further text could mend
    unterminated, // by the end of the text
};

enum class Operators { asCharacters, asRuns };

// Skips whatever `c`, just read, begins, short of making a token of it. Read as runs, as the lexer reads
// them, operators such as `+//` begin no comment.
template <typename Brackets>
Skip skipFrom(const Delimiters& read, Brackets& brackets, int c, Operators operators)
{
    switch (c) {
    case '(':
    case '[':
    case '{':
        brackets.open(c);
        return Skip::done;
    case ')':
    case ']':
    case '}':
        return brackets.close(c) ? Skip::done : Skip::broken;
    case '"':
        return read.readStringText() ? Skip::done : Skip::unterminated;
    case '\'':
        if (read.readSymbolText())
            return Skip::done;
        // A quoted symbol ends with its line.
        return isLineEnd(read.source.peek(-1)) ? Skip::broken : Skip::unterminated;
    // The character behind the dollar sign is consumed here, so that `$(` opens no bracket and
    // `$"` no string.
    case '$':
        read.readCharacter();
        return Skip::done;
    default:
        break;
    }
    if (c == '/') {
        const Comment comment = read.skipComment();
        if (comment != Comment::none)
            return comment == Comment::skipped ? Skip::done : Skip::unterminated;
    }
    // After `+`, the slashes of `+//` are consumed here and never reach the comment test. Read as
    // characters, the next call gets the first slash and skips the rest of the line.
    if (operators == Operators::asRuns && isOperatorCharacter(c))
        read.source.inputWhile(isOperatorCharacter);
    return Skip::done;
}

} // namespace

// Comments nest. Pairs may overlap, except that the opening star does not also close.
Comment Delimiters::skipComment() const
{
    if (source.accept('/')) {
        // The line end stays unread, so that `endOfBalancedLines` still meets the line feed.
        source.inputWhile([](int c) { return c != 0 && !isLineEnd(c); });
        return Comment::skipped;
    }
    if (!source.accept('*'))
        return Comment::none;
    const int startLine = source.lineno;
    int previous = 0;
    for (int depth = 1; depth > 0;) {
        const int c = source.input();
        if (c == 0) {
            if (!quiet)
                postUnterminated(source, "Open ended comment ... started", startLine);
            return Comment::unterminated;
        }
        if (previous == '/' && c == '*')
            ++depth;
        else if (previous == '*' && c == '/')
            --depth;
        previous = c;
    }
    return Comment::skipped;
}

std::optional<std::string> Delimiters::readStringText() const
{
    const int startLine = source.lineno;
    std::string text;
    while (const int c = source.input()) {
        if (c == '"')
            return text;
        text += char(c == '\\' ? unescape(source.input()) : c);
    }
    if (!quiet)
        postUnterminated(source, "Open ended string ... started", startLine);
    return std::nullopt;
}

std::optional<std::string> Delimiters::readSymbolText() const
{
    const int startLine = source.lineno;
    std::string text;
    while (const int c = source.input()) {
        if (c == '\'')
            return text;
        if (isLineEnd(c)) {
            if (!quiet)
                postUnterminated(source, "Symbol open at end of line", startLine);
            return std::nullopt;
        }
        text += char(c == '\\' ? source.input() : c);
    }
    if (!quiet)
        postUnterminated(source, "Open ended symbol ... started", startLine);
    return std::nullopt;
}

int Delimiters::readCharacter() const
{
    const int c = source.input();
    return c == '\\' ? unescape(source.input()) : c;
}

bool closeBracket(int closer)
{
    // 0 marks an empty stack and keeps `popls` from reporting it. For `[1)` the popped `[` differs
    // from the `(` that `)` needs, so both are posted.
    const int opener = emptyls(gLexer.brackets) ? 0 : int(popls(gLexer.brackets));
    if (opener == openerOf(closer))
        return true;
    fatal();
    if (opener)
        post("opening bracket was a '%c', but found a '%c'\n", opener, closer);
    else
        post("unmatched '%c'\n", closer);
    postLocation();
    return false;
}

void postLocation()
{
    post("  in file '%s' line %d char %d\n", asRelativePath(gSource.curfilename).c_str(),
         gSource.lineno + gSource.errLineOffset, gSource.charno());
}

bool scanForClosingBracket()
{
    const Delimiters read{gSource};
    LexerBrackets brackets;
    // With one bracket open, the depth is 1: an inner pair moves the top to 2 and back, and the
    // closer sought brings it to 0, which ends the loop. With none open the top cannot fall below
    // the depth, so only the end of the text or an error stops it.
    const size_t depth = gLexer.brackets.top;
    while (gLexer.brackets.top >= depth && gSource.peek() != 0) {
        if (skipFrom(read, brackets, gSource.input(), Operators::asCharacters) != Skip::done)
            return false;
    }
    return true;
}

size_t endOfBalancedLines(std::string_view text, BlockScan& scan)
{
    // The source holds the whole text, so positions stay valid from one search to the next. For
    // `(1,` and a line feed, `scan` keeps resume 4 and the opener `(`; once `2)` and a line feed
    // have arrived, reading goes on from 4 and the answer is 7.
    SourceText source{.text = text, .textpos = int(scan.resume)};
    const Delimiters read{source, true};
    QuietBrackets brackets{scan.openers};
    while (const int c = source.input()) {
        if (c == '\n') {
            if (brackets.openers.empty()) {
                scan = {};
                return size_t(source.textpos);
            }
            // Nothing after a line feed outside strings and comments can change what came before it.
            scan = {.resume = size_t(source.textpos), .openers = brackets.openers};
            continue;
        }
        const size_t start = size_t(source.textpos) - 1;
        const Skip skip = skipFrom(read, brackets, c, Operators::asRuns);
        // `scan` still marks the end of the last finished line, so the open string or comment is
        // read again from there.
        if (skip == Skip::unterminated)
            return std::string_view::npos;
        if (skip == Skip::broken) {
            scan = {};
            // The search begins where the broken piece began, because a broken symbol has already
            // consumed its line end.
            const size_t lineEnd = text.find('\n', start);
            return lineEnd == text.npos ? lineEnd : lineEnd + 1;
        }
    }
    return std::string_view::npos;
}

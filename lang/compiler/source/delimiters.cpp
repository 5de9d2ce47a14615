#include "lang/compiler/source/delimiters.h"

#include "lang/compiler/compilation.h"
#include "lang/compiler/source/characters.h"
#include "lang/compiler/source/lexer.h"
#include "lang/runtime/post/post.h"

namespace {

void postUnterminated(const char* problem, int startLine)
{
    post("%s on line %d in file '%s'\n", problem, startLine + gSource.errLineOffset,
         asRelativePath(gSource.curfilename).c_str());
}

// Comments nest. Pairs may overlap, except that the opening star does not also close.
Comment skipBlockComment()
{
    const int startLine = gSource.lineno;
    int previous = 0;
    for (int depth = 1; depth > 0;) {
        const int c = gSource.input();
        if (c == 0) {
            postUnterminated("Open ended comment ... started", startLine);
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

int openerOf(int closer)
{
    return closer == ')' ? '(' : closer == ']' ? '[' : '{';
}

// Skips whatever `c` begins, short of making a token of it.
bool skipFrom(int c)
{
    switch (c) {
    case '(':
    case '[':
    case '{':
        pushls(gLexer.brackets, c);
        return true;
    case ')':
    case ']':
    case '}':
        return closeBracket(c);
    case '"':
        return readStringText().has_value();
    case '\'':
        return readSymbolText().has_value();
    case '/':
        return skipComment() != Comment::unterminated;
    case '$':
        readCharacter();
        return true;
    default:
        return true;
    }
}

} // namespace

Comment skipComment()
{
    if (gSource.accept('*'))
        return skipBlockComment();
    if (!gSource.accept('/'))
        return Comment::none;
    gSource.inputWhile([](int c) { return c != 0 && !isLineEnd(c); });
    return Comment::skipped;
}

std::optional<std::string> readStringText()
{
    const int startLine = gSource.lineno;
    std::string text;
    while (const int c = gSource.input()) {
        if (c == '"')
            return text;
        text += char(c == '\\' ? unescape(gSource.input()) : c);
    }
    postUnterminated("Open ended string ... started", startLine);
    return std::nullopt;
}

std::optional<std::string> readSymbolText()
{
    const int startLine = gSource.lineno;
    std::string text;
    while (const int c = gSource.input()) {
        if (c == '\'')
            return text;
        if (isLineEnd(c)) {
            postUnterminated("Symbol open at end of line", startLine);
            return std::nullopt;
        }
        text += char(c == '\\' ? gSource.input() : c);
    }
    postUnterminated("Open ended symbol ... started", startLine);
    return std::nullopt;
}

int readCharacter()
{
    const int c = gSource.input();
    return c == '\\' ? unescape(gSource.input()) : c;
}

bool closeBracket(int closer)
{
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
    const size_t depth = gLexer.brackets.top;
    while (gLexer.brackets.top >= depth && gSource.peek() != 0) {
        if (!skipFrom(gSource.input()))
            return false;
    }
    return true;
}

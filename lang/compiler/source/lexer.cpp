/*
 * Cuts `gSource` into tokens. `yylex` calls `readToken` until it gets something other than
 * `noToken`; `readToken` notes where the token starts and picks a reader by the first character.
 * The readers consume text, leave a value in `gLexer.zzval` where the token carries one, and
 * return the token number. Quotes, comments and bracket matching are left to `Delimiters` and
 * `closeBracket`, the forms of numbers to `readNumber`.
 */
#include "lang/compiler/source/lexer.h"

#include "lang/compiler/compilation.h"
#include "lang/compiler/source/characters.h"
#include "lang/compiler/source/delimiters.h"
#include "lang/compiler/source/numbers.h"
#include "lang/compiler/syntax/grammar.h"
#include "lang/compiler/syntax/parse_nodes.h"
#include "lang/runtime/post/post.h"

#include <utility>

Lexer gLexer;

namespace {

// Also the answer to a string, quoted symbol or comment left unterminated, once that has been
// posted.
constexpr int endOfText = 0;
// For text that makes no token: white space, comments and stray bytes.
constexpr int noToken = -1;

struct Spelling {
    std::string_view text;
    int token;
    const kroslot* value = nullptr; // the text as a Symbol when null
    // Declaration words and a lone `=` leave the last token's value as it was.
    bool carriesValue = true;
};

constexpr Spelling reservedWords[] = {
    {"var", VAR, nullptr, false},
    {"arg", ARG, nullptr, false},
    {"classvar", CLASSVAR, nullptr, false},
    {"const", QZ_CONST, nullptr, false},
    {"while", WHILE},
    {"_", CURRYARG},
    {"pi", PIE, &o_pi},
    {"inf", QZ_FLOAT, &o_inf},
    {"true", TRUEOBJ, &o_true},
    {"false", FALSEOBJ, &o_false},
    {"nil", NILOBJ, &o_nil},
};

// The operators that the grammar also uses as punctuation.
constexpr Spelling reservedOperators[] = {
    {"<-", LEFTARROW}, {"<>", READWRITEVAR},       {"|", '|'}, {"<", '<'}, {">", '>'}, {"-", '-'}, {"*", '*'},
    {"+", '+'},        {"=", '=', nullptr, false},
};

int valueToken(int token, kroslot value)
{
    gLexer.zzval = newKroSlotNode(value);
    return token;
}

int symbolToken(int token, std::string_view name)
{
    return valueToken(token, kroslot::symbol(getsym(name)));
}

// Compares whole words: `pi` gives PIE with `o_pi`, `while` gives WHILE with its own Symbol, and
// `var` returns before `zzval` is touched. Text that is not in the table gets `otherwise` and its
// Symbol.
int spelledToken(std::span<const Spelling> reserved, int otherwise)
{
    const std::string_view text = gLexer.yytext();
    for (const Spelling& spelling : reserved) {
        if (spelling.text != text)
            continue;
        if (!spelling.carriesValue)
            return spelling.token;
        return spelling.value ? valueToken(spelling.token, *spelling.value)
                              : symbolToken(spelling.token, text);
    }
    return symbolToken(otherwise, text);
}

int processident()
{
    const std::string_view word = gSource.inputWhile(isIdentifierPart);
    // The colon is tested first, so `var:` is a KEYBINOP and no declaration. `word` was taken
    // before the colon and does not contain it.
    if (gSource.accept(':'))
        return symbolToken(KEYBINOP, word);
    if (isUpperCase(word.front()))
        return symbolToken(CLASSNAME, word);
    return spelledToken(reservedWords, word.front() == '_' ? PRIMITIVENAME : NAME);
}

int processbinop()
{
    // The longest run wins: `<->` is one BINOP, not `<-` followed by `>`.
    gSource.inputWhile(isOperatorCharacter);
    return spelledToken(reservedOperators, BINOP);
}

int illegalInput()
{
    const std::string text(gLexer.yytext());
    post("illegal input string '%s' \n   at '%s' line %d char %d\n", text.c_str(),
         asRelativePath(gSource.curfilename).c_str(), gSource.lineno + gSource.errLineOffset,
         gSource.charno());
    // The last character read is the one at fault. As a signed char, a byte above 0x7F shows as a
    // negative code.
    post("code %d\n", static_cast<signed char>(text.back()));
    postLocation();
    return BADTOKEN;
}

int processnumber()
{
    const NumberToken number = readNumber();
    return number.token == BADTOKEN ? illegalInput() : valueToken(number.token, number.value);
}

// A Char is one byte, which holds no character that takes more in UTF-8.
int processchar()
{
    const int c = Delimiters{gSource}.readCharacter();
    const bool beginsSeveral = c < 0; // a byte above 0x7F, as the source reads them
    // The bytes 0xC3 0xA9 give a negative `c` and one follower, so the message says 2 bytes. A
    // high byte with no followers still passes as a Char.
    const size_t followers = beginsSeveral ? gSource.inputWhile(isContinuationByte).size() : 0;
    if (followers == 0)
        return valueToken(ASCII, kroslot::character(c));
    const std::string literal(gLexer.yytext());
    fatal();
    post("The character in %s takes %zu bytes, and a Char holds one: write it as a String.\n",
         literal.c_str(), followers + 1);
    return BADTOKEN;
}

// Literals with only white space between them are one string.
int processstring()
{
    std::string text;
    do {
        const std::optional<std::string> literal = Delimiters{gSource}.readStringText();
        if (!literal)
            return endOfText;
        text += *literal;
        gSource.inputWhile(isWhiteSpace);
    } while (gSource.accept('"'));
    return valueToken(STRING, kroslot::object(newCompiledString(text)));
}

int processquotedsymbol()
{
    const std::optional<std::string> name = Delimiters{gSource}.readSymbolText();
    return name ? symbolToken(SYMBOL, *name) : endOfText;
}

// Behind a backslash: a name, a run of digits, or nothing.
int processsymbol()
{
    // The first character picks the class for the whole run: `\12ab` yields the Symbol `12` and
    // leaves `ab` to the next token.
    return symbolToken(SYMBOL, gSource.inputWhile(isDigit(gSource.peek()) ? isDigit : isIdentifierPart));
}

int processslash()
{
    const Comment comment = Delimiters{gSource}.skipComment();
    // Without a comment nothing beyond the slash has been consumed, so the operator run goes on
    // from it.
    if (comment == Comment::none)
        return processbinop();
    return comment == Comment::skipped ? noToken : endOfText;
}

int processdots()
{
    if (!gSource.accept('.'))
        return '.';
    return gSource.accept('.') ? ELLIPSIS : DOTDOT;
}

// `bracket` goes on the stack and `token` to the parser: `#{` has to push a plain `{` for `}` to
// match it. The position kept is then that of the `#`.
int openBracket(int bracket, int token)
{
    pushls(gLexer.brackets, bracket);
    if (bracket == '{')
        pushls(gLexer.closedFuncCharNo, gLexer.tokenStart);
    return token;
}

int closingBracket(int bracket)
{
    // Matching comes first, so a mismatch leaves `closedFuncCharNo` alone.
    if (!closeBracket(bracket))
        return BADTOKEN;
    if (bracket == '}')
        gLexer.lastClosedFuncCharNo = int(popls(gLexer.closedFuncCharNo));
    return bracket;
}

// The token that begins with the mark `c`, which has been read.
int processpunctuation(int c)
{
    switch (c) {
    case '(':
    case '[':
    case '{':
        return openBracket(c, c);
    case ')':
    case ']':
    case '}':
        return closingBracket(c);
    case '#':
        return gSource.accept('{') ? openBracket('{', BEGINCLOSEDFUNC) : c;
    case '"':
        return processstring();
    case '\'':
        return processquotedsymbol();
    case '\\':
        return processsymbol();
    case '$':
        return processchar();
    case '.':
        return processdots();
    case '/':
        return processslash();
    case '^':
    case '~':
    case ';':
    case ':':
    case '`':
    case ',':
    case endOfText:
        return c;
    default:
        return isOperatorCharacter(c) ? processbinop() : noToken;
    }
}

int readToken()
{
    gSource.inputWhile(isWhiteSpace);
    // Set after the white space, so that `yytext` begins with the token. Names and numbers are
    // only peeked at below, because their readers take the first character themselves.
    gLexer.tokenStart = gSource.textpos;
    if (isIdentifierStart(gSource.peek()))
        return processident();
    if (isDigit(gSource.peek()))
        return processnumber();
    return processpunctuation(gSource.input());
}

} // namespace

int yylex()
{
    // Clears the flag as it tests it, so INTERPRET comes once per command line.
    if (std::exchange(gLexer.lexCmdLine, false))
        return INTERPRET;
    int token;
    do {
        token = readToken();
    } while (token == noToken);
    return token;
}

// Records and posts the failure, then returns: the caller has to give up by itself, with BADTOKEN
// or false.
void fatal()
{
    parseFailed = 1;
    error("Parse error\n");
    postCurrentErrorLine();
}

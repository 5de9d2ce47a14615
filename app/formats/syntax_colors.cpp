#include "app/formats/syntax_colors.h"

#include "app/editor/code_colours.h"

#include "app/formats/text_runs.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QTextEdit>

namespace {

constexpr QStringView keywords[] = {
    u"var",          u"arg",         u"classvar",   u"const",      u"this",
    u"super",        u"thisProcess", u"thisThread", u"thisMethod", u"thisFunctionDef",
    u"thisFunction", u"nil",         u"false",      u"true",       u"inf"};

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

bool isCapital(char16_t c)
{
    return c >= 'A' && c <= 'Z';
}

bool beginsWord(char16_t c)
{
    return isCapital(c) || (c >= 'a' && c <= 'z') || c == '_';
}

// The breaks that a text holds as Qt keeps it, too: of a paragraph, of a line, and the marks of a table's
// cells.
bool isLineBreak(char16_t c)
{
    return c == '\n' || c == '\r' || c == 0x2029 || c == 0x2028 || c == 0xFDD0 || c == 0xFDD1;
}

bool isWhiteSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || isLineBreak(c);
}

// Finds the tokens of a text that have a colour of their own. Each `read` function is entered behind the
// token's first character and answers its colour, or null; a token that spans lines may stop at the end of
// the text that the scanner was given, open, and go on in the next with `resume`.
class Scanner {
public:
    // A line may end in a break that is not among its characters.
    Scanner(QStringView characters, int start, int end, ScanState state = {}, bool endsInBreak = false)
        : text(characters),
          textpos(start),
          textlen(end + int(endsInBreak)),
          state(state),
          breakAt(endsInBreak ? end : -1)
    {
    }

    // Whether the token that was open at the start closed.
    bool closedTheOpenToken() const { return closesFirst; }

    // Closed tokens alone, unless `open` takes the one that the end of the text leaves open.
    ScanState scan(std::vector<Token>* tokens, Token* open = nullptr)
    {
        collects = tokens;
        const auto found = [&](int start, const QZColor* color) {
            if (color && tokens)
                tokens->push_back({start, textpos, color});
        };
        if (state.ended)
            return state;
        if (state.open != ScanState::Open::none) {
            tokenStart = textpos;
            const bool isBars = state.open == ScanState::Open::bars;
            const QZColor* color = resume();
            closesFirst = color;
            found(tokenStart, color);
            state.afterBrace = isBars;
        }
        while (state.open == ScanState::Open::none && textpos < textlen && peek() != 0) {
            const int start = textpos;
            const char16_t first = take();
            if (isWhiteSpace(first))
                continue;
            tokenStart = start;
            const QZColor* color = readToken(first);
            state.afterBrace = first == '{' || (first == '|' && color);
            found(start, color);
        }
        // A 0 ends the whole pass, as the end of the text does; a token that it cuts off keeps no colour.
        if (textpos < textlen && textpos < text.size() && text[textpos] == 0)
            state = {ScanState::Open::none, 0, false, false, true};
        if (state.open != ScanState::Open::none && open)
            *open = {tokenStart, textpos, colorOf(state.open)};
        state.afterOperand = followsOperand(textlen);
        return state;
    }

private:
    static const QZColor* colorOf(ScanState::Open open)
    {
        switch (open) {
        case ScanState::Open::bars:
            return &synColClass;
        case ScanState::Open::symbol:
            return &synColSymbol;
        case ScanState::Open::string:
            return &synColString;
        case ScanState::Open::comment:
            return &synColComment;
        case ScanState::Open::none:
            break;
        }
        return nullptr;
    }

    // A token may reach one character past the range. Beyond that the text reads as 0, which ends the pass.
    char16_t peek(int ahead = 0) const
    {
        const int index = textpos + ahead;
        return index <= textlen ? at(index) : 0;
    }

    char16_t at(int index) const
    {
        return index < text.size() ? text[index].unicode() : index == breakAt ? u'\n' : 0;
    }

    char16_t take()
    {
        const char16_t c = peek();
        textpos += c != 0;
        return c;
    }

    bool accept(char16_t c) { return peek() == c && take(); }

    void skipWord()
    {
        while (beginsWord(peek()) || isDigit(peek()))
            take();
    }

    const QZColor* readToken(char16_t first)
    {
        switch (first) {
        case '|':
            return afterBrace() ? opening(ScanState::Open::bars) : nullptr;
        case '\\':
            return readSymbol();
        case '\'':
            return opening(ScanState::Open::symbol);
        case '"':
            return opening(ScanState::Open::string);
        case '/':
            return accept('/')   ? readLineComment()
                   : accept('*') ? opening(ScanState::Open::comment)
                                 : nullptr;
        case '$':
            return readCharacter();
        case '-':
            return readSign();
        default:
            return beginsWord(first) ? readWord() : isDigit(first) ? readNumber() : nullptr;
        }
    }

    bool afterBrace() const { return state.afterBrace; }

    const QZColor* opening(ScanState::Open open)
    {
        state.open = open;
        state.depth = 1;
        return readRest();
    }

    const QZColor* resume() { return readRest(); }

    // The rest of the token that is open, and its colour once it closes.
    const QZColor* readRest()
    {
        const ScanState::Open open = state.open;
        const bool closes = open == ScanState::Open::bars ? readArgumentBars()
                            : open == ScanState::Open::comment
                                ? readBlockComment()
                                : readQuoted(open == ScanState::Open::string ? '"' : '\'');
        if (!closes)
            return nullptr;
        state.open = ScanState::Open::none;
        return colorOf(open);
    }

    bool readArgumentBars()
    {
        while (const char16_t c = take()) {
            if (c == '|')
                return true;
        }
        return false;
    }

    const QZColor* readWord()
    {
        const int start = textpos - 1;
        skipWord();
        if (accept(':'))
            return nullptr;
        // Only the colours of tokens that span lines count for the state.
        if (!collects)
            return nullptr;
        if (text[start] == '_' || isCapital(text[start].unicode()))
            return &synColClass;
        const QStringView word = text.sliced(start, textpos - start);
        const bool isKeyword = std::ranges::find(keywords, word) != std::end(keywords);
        return isKeyword ? &synColClass : nullptr;
    }

    const QZColor* readSymbol()
    {
        if (!beginsWord(peek()))
            return nullptr;
        skipWord();
        return &synColSymbol;
    }

    bool readQuoted(char16_t quote)
    {
        while (const char16_t c = take()) {
            if (c == quote)
                return true;
            if (c == '\\')
                take();
        }
        return false;
    }

    const QZColor* readLineComment()
    {
        while (peek() != 0 && !isLineBreak(peek()))
            take();
        return &synColComment;
    }

    bool readBlockComment()
    {
        while (const char16_t c = take()) {
            if (c == '/' && accept('*'))
                state.depth = std::min(state.depth + 1, ScanState::maxDepth);
            else if (c == '*' && accept('/') && --state.depth == 0)
                return true;
        }
        return false;
    }

    const QZColor* readCharacter()
    {
        if (take() == '\\')
            take();
        return nullptr;
    }

    const QZColor* readNumber()
    {
        while (isDigit(peek()) || peek() == ' ' || (peek() == '.' && isDigit(peek(1))))
            take();
        return &synColNumber;
    }

    const QZColor* readSign()
    {
        if (followsOperand(textpos - 1))
            return nullptr;
        while (accept(' ')) {
        }
        return isDigit(peek()) ? &synColNumber : nullptr;
    }

    // Before the start of the text, what the state says of the text before it.
    bool followsOperand(int index) const
    {
        while (--index >= 0) {
            const char16_t c = at(index);
            if (c != ' ' && !isLineBreak(c) && !isDigit(c))
                return beginsWord(c) || c == ')' || c == ']';
        }
        return state.afterOperand;
    }

    QStringView text;
    int textpos, textlen;
    ScanState state;
    int tokenStart = 0;
    int breakAt;
    bool collects = false;
    bool closesFirst = false;
};

// One cursor, and one format for each colour, serve the whole range: a long file has a token in every few
// characters.
class Painter {
public:
    explicit Painter(QTextDocument& text) : mCursor(&text) {}

    void paint(int start, int end, const QZColor& color)
    {
        mCursor.setPosition(start);
        mCursor.setPosition(end, QTextCursor::KeepAnchor);
        mCursor.mergeCharFormat(formatOf(color));
    }

    QTextCursor& cursor() { return mCursor; }

private:
    const QTextCharFormat& formatOf(const QZColor& color)
    {
        for (const auto& [known, format] : mFormats) {
            if (known == &color)
                return format;
        }
        QTextCharFormat format;
        format.setForeground(toQt(color));
        return mFormats.emplace_back(&color, format).second;
    }

    QTextCursor mCursor;
    std::vector<std::pair<const QZColor*, QTextCharFormat>> mFormats;
};

} // namespace

void colorizeRange(QTextDocument& text, int start, int end)
{
    const QString characters = charactersOf(text);
    Painter painter(text);
    painter.cursor().beginEditBlock();
    painter.paint(start, end, synColText);
    std::vector<Token> tokens;
    Scanner(characters, start, end).scan(&tokens);
    for (const Token& token : tokens) {
        // The text's own colour is there already.
        if (*token.color != synColText)
            painter.paint(token.start, token.end, *token.color);
    }
    painter.cursor().endEditBlock();
}

void SyntaxColorize(QTextEdit& view)
{
    if (view.isReadOnly())
        return;
    // Drawn colours need only be drawn again, with the colours of now.
    if (drawsSyntaxColours(*view.document())) {
        drawSyntaxColours(*view.document(), true);
        return;
    }
    QTextCursor range = view.textCursor();
    if (!range.hasSelection())
        range.select(QTextCursor::Document);
    colorizeRange(*view.document(), range.selectionStart(), range.selectionEnd());
}

ParagraphScan scanParagraph(QStringView characters, bool endsInBreak, ScanState start, bool collects)
{
    ParagraphScan scan;
    Scanner scanner(characters, 0, int(characters.size()), start, endsInBreak);
    Token open{0, 0, nullptr};
    scan.end = scanner.scan(collects ? &scan.tokens : nullptr, &open);
    scan.closesFirst = scanner.closedTheOpenToken();
    if (open.color)
        scan.open = open;
    return scan;
}

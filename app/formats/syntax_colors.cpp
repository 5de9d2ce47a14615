#include "app/formats/syntax_colors.h"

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

bool isLineBreak(char16_t c)
{
    return c == '\n' || c == '\r';
}

bool isWhiteSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || isLineBreak(c);
}

struct Token {
    int start, end;
    const QZColor* color;
};

// Finds the tokens of a range that have a colour of their own. Each `read` function is entered behind the
// token's first character and answers its colour, or null.
class Scanner {
public:
    Scanner(QStringView characters, int start, int end) : text(characters), textpos(start), textlen(end) {}

    std::vector<Token> scan()
    {
        std::vector<Token> tokens;
        while (textpos < textlen && peek() != 0) {
            const int start = textpos;
            const char16_t first = take();
            if (isWhiteSpace(first))
                continue;
            const QZColor* color = readToken(first);
            afterBrace = first == '{' || (first == '|' && color);
            if (color)
                tokens.push_back({start, textpos, color});
        }
        return tokens;
    }

private:
    // A token may reach one character past the range. Beyond that the text reads as 0, which ends the pass.
    char16_t peek(int ahead = 0) const
    {
        const int index = textpos + ahead;
        return index <= textlen && index < text.size() ? text[index].unicode() : 0;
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
            return afterBrace ? readArgumentBars() : nullptr;
        case '\\':
            return readSymbol();
        case '\'':
            return readQuoted(first, synColSymbol);
        case '"':
            return readQuoted(first, synColString);
        case '/':
            return accept('/') ? readLineComment() : accept('*') ? readBlockComment() : nullptr;
        case '$':
            return readCharacter();
        case '-':
            return readSign();
        default:
            return beginsWord(first) ? readWord() : isDigit(first) ? readNumber() : nullptr;
        }
    }

    const QZColor* readArgumentBars()
    {
        while (const char16_t c = take()) {
            if (c == '|')
                return &synColClass;
        }
        return nullptr;
    }

    const QZColor* readWord()
    {
        const int start = textpos - 1;
        skipWord();
        const QStringView word = text.sliced(start, textpos - start);
        if (accept(':'))
            return nullptr;
        const bool isKeyword = std::ranges::find(keywords, word) != std::end(keywords);
        return isKeyword || word[0] == '_' || isCapital(word[0].unicode()) ? &synColClass : nullptr;
    }

    const QZColor* readSymbol()
    {
        if (!beginsWord(peek()))
            return nullptr;
        skipWord();
        return &synColSymbol;
    }

    const QZColor* readQuoted(char16_t quote, const QZColor& color)
    {
        while (const char16_t c = take()) {
            if (c == quote)
                return &color;
            if (c == '\\')
                take();
        }
        return nullptr;
    }

    const QZColor* readLineComment()
    {
        while (peek() != 0 && !isLineBreak(peek()))
            take();
        return &synColComment;
    }

    const QZColor* readBlockComment()
    {
        int depth = 1;
        while (const char16_t c = take()) {
            if (c == '/' && accept('*'))
                ++depth;
            else if (c == '*' && accept('/') && --depth == 0)
                return &synColComment;
        }
        return nullptr;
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

    bool followsOperand(int index) const
    {
        while (--index >= 0) {
            const char16_t c = text[index].unicode();
            if (c != ' ' && !isLineBreak(c) && !isDigit(c))
                return beginsWord(c) || c == ')' || c == ']';
        }
        return false;
    }

    QStringView text;
    int textpos, textlen;
    bool afterBrace = false;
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
    for (const Token& token : Scanner(characters, start, end).scan()) {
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
    QTextCursor range = view.textCursor();
    if (!range.hasSelection())
        range.select(QTextCursor::Document);
    colorizeRange(*view.document(), range.selectionStart(), range.selectionEnd());
}

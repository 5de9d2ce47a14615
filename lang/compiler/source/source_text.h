// The text being compiled and the place reached in it. The lexer reads characters through this, and
// every message that points into the source asks it for the line to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr bool isLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

struct SourceText {
    std::string_view text; // holds no NUL
    std::string curfilename;
    // Where `text` begins in its file.
    int errLineOffset = 0;
    int errCharPosOffset = 0;

    int textpos = 0;
    int lineno = 1;                    // a CR LF pair counts twice
    std::vector<int> linestarts{0, 0}; // by line number, as far as has been read

    int linepos() const { return linestarts[lineno]; }
    int charno() const { return textpos - linepos(); }

    // Characters are signed bytes, and 0 past the end, where reading moves nothing.
    int peek(int ahead = 0) const
    {
        const size_t position = size_t(textpos) + ahead;
        return position < text.size() ? static_cast<signed char>(text[position]) : 0;
    }

    int input()
    {
        const int c = peek();
        if (c == 0)
            return 0;
        ++textpos;
        if (isLineEnd(c)) {
            ++lineno;
            linestarts.push_back(textpos);
        }
        return c;
    }

    bool accept(int c)
    {
        if (peek() != c)
            return false;
        input();
        return true;
    }

    // Reads the characters that pass a test, which 0 must fail.
    template <typename Test>
    std::string_view inputWhile(Test test)
    {
        const int start = textpos;
        while (test(peek()))
            input();
        return readSince(start);
    }

    std::string_view readSince(int start) const { return text.substr(start, textpos - start); }
};

extern SourceText gSource;

// Shows a line with a marker at the error, and the line after it.
void postErrorLine(int line, int lineStart, int charInLine);
// The same at the place that has been reached.
void postCurrentErrorLine();

// Splits a C string at one separator. Empty tokens count, and a token is cut at 255 characters.
#pragma once

class QZ_StringParser {
public:
    QZ_StringParser() = default;
    // The text must outlive the parser. Null and empty texts have no tokens.
    QZ_StringParser(const char* text, char inSeparator);

    bool AtEnd() const { return !cursor; }
    // Null at the end. The next call overwrites the result.
    const char* NextToken();

private:
    const char* cursor = nullptr;
    char separator = 0;
    char token[256] = {};
};

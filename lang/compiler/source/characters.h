// The character classes of source text, which do not depend on the locale.
#pragma once

#include <string_view>

constexpr std::string_view binopchars = "!@%&*-+=|<>?/";

constexpr bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isUpperCase(int c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool isLowerCase(int c)
{
    return c >= 'a' && c <= 'z';
}

constexpr bool isIdentifierStart(int c)
{
    return isUpperCase(c) || isLowerCase(c) || c == '_';
}

constexpr bool isIdentifierPart(int c)
{
    return isIdentifierStart(c) || isDigit(c);
}

constexpr bool isWhiteSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isOperatorCharacter(int c)
{
    return binopchars.find(char(c)) != std::string_view::npos;
}

// A byte of a character of several bytes in UTF-8 other than its first.
constexpr bool isContinuationByte(int c)
{
    return (c & 0xC0) == 0x80;
}

// What a character means behind a backslash in a string or a character literal.
constexpr int unescape(int c)
{
    constexpr std::string_view letters = "fnrtv";
    constexpr std::string_view meanings = "\f\n\r\t\v";
    const size_t index = letters.find(char(c));
    return index == std::string_view::npos ? c : meanings[index];
}

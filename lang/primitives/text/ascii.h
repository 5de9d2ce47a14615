// Character classes and case of ASCII alone, in every locale. Any other code belongs to no class.
#pragma once

#include "lang/compiler/source/characters.h"

inline constexpr int asciiDelete = 127;

constexpr bool isAlpha(int c)
{
    return isUpperCase(c) || isLowerCase(c);
}

constexpr bool isAlphaNum(int c)
{
    return isAlpha(c) || isDigit(c);
}

constexpr bool isPrint(int c)
{
    return c >= ' ' && c < asciiDelete;
}

constexpr bool isPunct(int c)
{
    return isPrint(c) && c != ' ' && !isAlphaNum(c);
}

constexpr bool isControl(int c)
{
    return (c >= 0 && c < ' ') || c == asciiDelete;
}

constexpr int toUpperCase(int c)
{
    return isLowerCase(c) ? c - 'a' + 'A' : c;
}

constexpr int toLowerCase(int c)
{
    return isUpperCase(c) ? c - 'A' + 'a' : c;
}

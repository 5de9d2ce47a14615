/*
 * Each call copies the text before the next separator into `token` and moves the cursor behind it.
 */
#include "foundation/streams/string_parser.h"

#include <algorithm>
#include <cstring>

QZ_StringParser::QZ_StringParser(const char* text, char inSeparator)
    : cursor(text && *text ? text : nullptr), separator(inSeparator)
{
}

const char* QZ_StringParser::NextToken()
{
    if (AtEnd())
        return nullptr;
    const char* end = strchrnul(cursor, separator);
    const size_t length = std::min(static_cast<size_t>(end - cursor), sizeof token - 1);
    std::memcpy(token, cursor, length);
    token[length] = 0;
    // A trailing separator yields a last empty token: "a," gives "a" and "".
    cursor = *end ? end + 1 : nullptr;
    return token;
}

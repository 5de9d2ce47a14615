/*
 * Two strippers that rewrite a terminated text in its own buffer. `rtf2txt` takes characters off a
 * view of the input and hands what follows a backslash to `readControl`, which skips table groups
 * and control words; `html2txt` drops tags in a single pass. Each character read yields at most
 * one written, so writing never overtakes reading.
 */
#include "lang/compiler/source/markup_strip.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view rtfSignature = "{\\rtf";
constexpr std::string_view escapedCharacters = "{}\\\t\n";
constexpr std::string_view tableGroups[] = {"fonttbl", "filetbl", "colortbl", "stylesheet"};

char take(std::string_view& input)
{
    const char c = input.front();
    input.remove_prefix(1);
    return c;
}

void skipRestOfGroup(std::string_view& input)
{
    // The depth starts at 1 for the group's own brace, which `rtf2txt` has already taken.
    for (int depth = 1; depth > 0 && !input.empty();) {
        const char c = take(input);
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
    }
}

// A blank ends a control word and belongs to it; a backslash begins the next one.
void skipControlWord(std::string_view& input)
{
    // `find_first_of` answers npos when the word runs to the end; the minimum turns that into all
    // that is left.
    input.remove_prefix(std::min(input.find_first_of(" \\"), input.size()));
    if (input.starts_with(' '))
        input.remove_prefix(1);
}

// Reads what follows a backslash. Answers the character it stands for, or 0.
char readControl(std::string_view& input)
{
    if (std::ranges::any_of(tableGroups, [&](std::string_view name) { return input.starts_with(name); })) {
        skipRestOfGroup(input);
        return 0;
    }
    if (!input.empty() && escapedCharacters.find(input.front()) != std::string_view::npos)
        return take(input);

    char meaning = 0;
    if (input.starts_with("tab"))
        meaning = '\t';
    else if (input.starts_with("par"))
        meaning = '\n';
    skipControlWord(input);
    return meaning;
}

} // namespace

int rtf2txt(char* text)
{
    std::string_view input = text;
    if (!input.starts_with(rtfSignature))
        return 0;

    int length = 0;
    // `{\rtf1 a\par b}` becomes a, a line feed and b, length 3: the blanks belong to the control
    // words and the braces are dropped.
    while (!input.empty()) {
        const char c = take(input);
        if (c == '\\') {
            if (const char meaning = readControl(input))
                text[length++] = meaning;
        } else if (c != '{' && c != '}' && c != '\n') {
            text[length++] = c;
        }
    }
    text[length] = 0;
    return length;
}

void html2txt(char* text)
{
    // Points at the tag itself, not behind it, so that its attributes are skipped as part of a
    // tag.
    const char* body = std::strstr(text, "<body");
    bool inTag = false;
    for (const char* input = body ? body : text; *input; ++input) {
        if (*input == '<')
            inTag = true;
        else if (*input == '>')
            inTag = false;
        else if (!inTag)
            *text++ = *input;
    }
    *text = 0;
}

/*
 * Checks how source text is cut into tokens by compiling short command lines and comparing the
 * constants, bytecode or posted messages that come out. Most tests run a table of sources and
 * expected texts through one loop, so a new case is a new row. The literal tests wrap their
 * elements in a literal array and read the values back out of the compiled block's constants. The
 * balanced-line and markup tests at the end use no fixture and call the scanning functions
 * directly on plain buffers.
 */
#include "lang/compiler/source/lexer.h"
#include "lang/compiler/source/markup_strip.h"
#include "lang/runtime/slot_text.h"
#include "tests/lang/compiler/compiler_fixture.h"

namespace {

class Lexing : public CommandLineTest {
protected:
    // The elements of a literal array, in the one-word style.
    std::string literals(const std::string& elements)
    {
        // The literal array becomes the block's first constant, so its elements are read from
        // there without running anything. When compilation fails, the posted text takes the place
        // of the words, and the failed comparison then shows the compiler's message.
        const KroBlock* def = compileLine("#[" + elements + "]");
        if (!def)
            return posted;
        std::string words;
        for (const kroslot value : def->constants.asObject()->slots()[0].asObject()->elements()) {
            char word[slotTextSize];
            slotOneWord(value, word);
            // The f marks a float, because the one-word style writes 2 and 2.0 alike.
            words += (words.empty() ? "" : " ") + std::string(word) + (value.isFloat() ? "f" : "");
        }
        return words;
    }
};

TEST_F(Lexing, ReadsEveryFormOfLiteral)
{
    // Hex and radix digits wrap to 32 bits, so 16r100000001 leaves 1, whereas a decimal outside
    // the int range turns into a float. A radix fraction counts in its radix: 16r1.8 is 1 + 8/16 =
    // 1.5. Accidentals are added to the signed number, so -3s is -3 + 0.1 = -2.9. Digits after s
    // or b are thousandths, held to 499, which makes 3s700 equal 3.499.
    const std::pair<const char*, const char*> cases[] = {
        {"12, 0x1F, 7x1F, 0xFFFFFFFF, 16r100000001", "12 31 31 -1 1"},
        {"2147483647, -2147483648, 2147483648, -2147483649, 9999999999",
         "2147483647 -2147483648 2147483648f -2147483649f 9999999999f"},
        {"2r1010, 16rff, 16rFF, 36rZZ, 99rz, 16r1.8, 2r1.", "10 255 255 1295 35 1.5f 1f"},
        {"1e5, 1.5e-3, 2E+2, -0.25, 1e999, -inf", "100000f 0.0015f 200f -0.25f inff -inff"},
        {"3s, 3ss, 3sssss, 3bbbbbb, 3s25, 3b499, 3s700", "3.1f 3.2f 3.4f 2.4f 3.025f 2.501f 3.499f"},
        {"-3s, -3b", "-2.9f -3.1f"},
        {"pi, -pi, 2pi, -0.5pi", "3.1415926535898f -3.1415926535898f 6.2831853071796f -1.5707963267949f"},
        {R"(name, while, \a_1, \12, \, 'a b', 'it\'s\n')", "'name' 'while' 'a_1' '12' '' 'a b' 'it'sn'"},
        {R"($a, $ , $\t, $\\, $", $], $\q)", "$a $  $\t $\\ $\" $] $q"},
        {"\"a\\tb\\q\\\"\", \"one\" \n \"two\", \"\xC3\xA9\"", "\"a\tbq\"\" \"onetwo\" \"\xC3\xA9\""},
        {"true, false, nil, [1, [2]], Array[],", "true false nil [*2] [*0]"},
        {"1 /* a /* nested */ ] */, /*/ still */ 2 // ]\r, \x01\xC3\xA9 3", "1 2 3"},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(literals(source), expected) << source;
}

TEST_F(Lexing, KeepsLongLiteralsWhole)
{
    // Both constants are compared in full, so a token cut at a shorter length fails here. They
    // stand in source order, the string in slot 0 and the symbol in slot 1.
    const std::string text(20000, 'x');
    const KroBlock* def = compileLine("\"" + text + "\"; '" + text + "'");
    ASSERT_TRUE(def) << posted;
    EXPECT_EQ(def->constants.asObject()->slots()[0].asObject()->text(), text);
    EXPECT_EQ(def->constants.asObject()->slots()[1].asSymbol()->text(), text);
}

TEST_F(Lexing, WhatPrecedesAnOpenEndStillCompiles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1;\n\"abc\n", "Open ended string ... started on line 2 in file 'selected text'\n"},
        {"1; \"abc\\", "Open ended string ... started on line 1 in file 'selected text'\n"},
        {"1; 'abc", "Open ended symbol ... started on line 1 in file 'selected text'\n"},
        {"1; 'abc\n'", "Symbol open at end of line on line 1 in file 'selected text'\n"},
        {"1;\r\n/* /* */", "Open ended comment ... started on line 3 in file 'selected text'\n"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_EQ(codeOf(compileLine(source)), (Bytes{100, 242})) << source;
        EXPECT_EQ(posted, message);
    }
}

TEST_F(Lexing, AParseErrorShowsItsLineAndTheNext)
{
    // Char 11 is the end of bar, the token that the parser could not take, and the mark is set
    // right behind it.
    EXPECT_FALSE(compileLine("1;\n2 + foo bar\nlast"));
    EXPECT_EQ(posted, "• ERROR: Parse error\n"
                      "   in file 'selected text'\n"
                      "   line 2 char 11:\n"
                      "  2 + foo bar•\n"
                      "  last \n"
                      "-----------------------------------\n"
                      "• ERROR: Command line parse failed\n");

    // The shown line is cut to 254 characters, so the mark follows blanks here, while the char
    // number still counts the whole line: 300 blanks and the three characters of 1 2.
    EXPECT_FALSE(compileLine(std::string(300, ' ') + "1 2"));
    EXPECT_THAT(posted, HasSubstr("char 303:\n  " + std::string(254, ' ') + "•\n---"));
}

// Each mistake is reported once, though the lexer and then the parser reject it.
TEST_F(Lexing, ReportsBadBracketsAndNumbersOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        {"(1]", "opening bracket was a '(', but found a ']'\n  in file 'selected text' line 1 char 3\n"},
        {"1)", "unmatched ')'\n  in file 'selected text' line 1 char 2\n"},
        {"{ 1 + (2 }",
         "opening bracket was a '(', but found a '}'\n  in file 'selected text' line 1 char 10\n"},
        {"1ex", "illegal input string '1ex' \n   at 'selected text' line 1 char 3\ncode 120\n  in file"},
        {"$\xC3\xA9", "The character in $\xC3\xA9 takes 2 bytes, and a Char holds one"},
        {"$\\\xE2\x82\xAC", "The character in $\\\xE2\x82\xAC takes 3 bytes"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_FALSE(compileLine(source));
        EXPECT_THAT(posted, HasSubstr(message));
        const size_t first = posted.find("Parse error");
        // Without this check a missing message would pass: npos + 1 wraps to 0, and the search
        // below would find nothing from the start either.
        EXPECT_NE(first, posted.npos) << source;
        EXPECT_EQ(posted.find("Parse error", first + 1), posted.npos) << posted;
    }
}

// Each case shows where the first balanced line ends with a `|`, and has none when more is needed.
TEST(BalancedLines, EndWhereTheLexerWouldCloseEverything)
{
    // A wrong or unmatched closing bracket ends the block at once, since no later text could
    // balance it. After $ a newline is the character itself and ends no line, and in +// the
    // slashes belong to the operator, so the bracket behind them counts.
    const char* cases[] = {
        "1 + 2\n|3\n",
        "(\n1;\n\n)\n|(",
        "#{ [1, { 2 }] }\n|",
        "( \")\" ) + '(' + $( + \\x + \")\\n\"\n|",
        "\"(\n\\\"\n\"\n|",
        "// (\n|)",
        "/* ( \n /* */ ) */ 1\n|",
        "(1 +// (\n)\n)\n|",
        "x = $\n\n|",
        "(1]\n|2\n",
        ") (\n|",
        "'it\\'s (\n|)\n",
        "(\n",
        "\"abc\n",
        "/* /* */ (\n",
        "'abc",
        "1",
    };
    for (const std::string_view source : cases) {
        std::string text(source);
        const size_t bar = text.find('|');
        // With the mark erased, bar is the expected offset: 6 for the first case. Without a mark
        // it stays npos, which is also the answer when more text is needed.
        if (bar != text.npos)
            text.erase(bar, 1);
        EXPECT_EQ(endOfBalancedLines(text), bar) << source;
        // Arriving a character at a time, it ends at the same place, though each search goes on from the
        // last one.
        BlockScan scan;
        size_t end = text.npos;
        for (size_t length = 1; length <= text.size() && end == text.npos; ++length)
            end = endOfBalancedLines(std::string_view(text).substr(0, length), scan);
        EXPECT_EQ(end, bar) << source << " as it arrives";
    }
}

TEST(Markup, IsStrippedInPlace)
{
    const std::pair<std::string, const char*> documents[] = {
        {R"({\rtf1 a\par b})", "a\nb"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Mono;}}\n\\f0\\tab \\{x\\}\\\\\\\ny\\'e9 z\\", "\t{x}\\\nyz"},
        {R"({\rtf1{\colortbl;)", ""},
    };
    // Each pair is copied, which gives rtf2txt a buffer that it may write to. The string keeps its
    // old size, so the result is read only up to the terminator.
    for (auto [text, plain] : documents) {
        EXPECT_EQ(rtf2txt(text.data()), int(strlen(plain)));
        EXPECT_STREQ(text.c_str(), plain);
    }

    // Text that does not start with the exact RTF opening is left as it was, and the answer is 0.
    char source[] = "{ \\rtf }";
    EXPECT_EQ(rtf2txt(source), 0);
    EXPECT_STREQ(source, "{ \\rtf }");

    // The title's text goes with the tags, entities stay as written, and a tag cut off by the end
    // of the text is dropped.
    char page[] = "<title>no</title><body a=1>x<b>y</b>&amp;<i";
    html2txt(page);
    EXPECT_STREQ(page, "xy&amp;");
}

} // namespace

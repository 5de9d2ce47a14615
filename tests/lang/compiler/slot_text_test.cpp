/*
 * Checks the ways in which a value is written as text: as source that compiles back to it, as
 * posted, as a description, and as one word. Each function fills a buffer of slotTextSize
 * characters, which textOf supplies, so one helper serves them all. Some values are made directly,
 * while methods and functions are taken from freshly compiled code, because their texts name the
 * place where they were defined.
 */
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/slot_text.h"
#include "tests/lang/compiler/compiler_fixture.h"

#include <cmath>

namespace {

using SlotText = CompilerTest;

template <typename Style>
std::string textOf(Style style, kroslot value)
{
    std::vector<char> buffer(slotTextSize);
    style(value, buffer.data());
    return buffer.data();
}

kroslot stringOf(const std::string& text)
{
    return kroslot::object(newKroString(nullptr, text, objConstant, false));
}

TEST_F(SlotText, SourceTextCompilesToTheSameValue)
{
    ASSERT_TRUE(compileClasses());
    const std::pair<kroslot, const char*> cases[] = {
        {kroslot::integer(INT32_MIN), "-2147483648"},
        {kroslot::computedFloat(3.5), "3.500000"},
        {kroslot::computedFloat(1e-9), "1.0000000000000001e-09"},
        {kroslot::computedFloat(-1e300), "-1.0000000000000001e+300"},
        {kroslot::computedFloat(-INFINITY), "-inf"},
        {kroslot::character('\n'), "$\\n"},
        {kroslot::character('\\'), "$\\\\"},
        {kroslot::character(' '), "$ "},
    };
    for (const auto& [value, source] : cases) {
        EXPECT_EQ(textOf(asCompileString, value), source);
        // The text is compiled as the initial value of a variable, which lands in the first slot
        // of the prototype frame. This is why 1e-9 is written with 17 significant digits: fewer
        // might read back as a neighbouring value.
        EXPECT_EQ(elementsOrNone(compileLine(std::string("var v = ") + source + ";")->prototypeFrame)[0],
                  value);
    }
    // This character gets an expression in place of a literal. A string is refused before anything
    // is written, so a null buffer will do.
    EXPECT_EQ(textOf(asCompileString, kroslot::character(1)), "1.asAscii");
    EXPECT_EQ(asCompileString(stringOf("text"), nullptr), primFailed);
}

TEST_F(SlotText, EachStyleHasItsWords)
{
    ASSERT_TRUE(compileClasses("Thing { m { { { this } } } }"));
    const KroMethod* method = methodNamed("Thing", "m");
    const KroBlock* line = compileLine("var v; { v }");
    const std::string letters(300, 'x');
    struct Case {
        kroslot value;
        std::string display, description, word;
    };
    // A description keeps 47 characters of a string whole and cuts 48 to 44 plus three dots, again
    // 47; one word has room for 28 plus the dots. The two hex numbers are the halves of the float,
    // low half first, and they show the sign of the NaN that its text leaves out.
    const Case cases[] = {
        {o_ftwo, "2", "Float 2.000000   00000000 40000000", "2"},
        {kroslot::computedFloat(-NAN), "nan", "Float nan   00000000 FFF80000", "nan"},
        {kroslot::character('a'), "a", "Character 97 'a'", "\\$a"},
        {kroslot::rawPointer(nullptr), "0x0", "RawPointer 0x0", "ptr0x0"},
        {kroslot::symbol(getsym(letters)), "", "Symbol 'x{240}\\.\\.\\.'", "'x{240}\\.\\.\\.'"},
        {stringOf(letters.substr(0, 47)), "", "\"x{47}\"", "\"x{28}\\.\\.\\.\""},
        {stringOf(letters.substr(0, 48)), "", "\"x{44}\\.\\.\\.\"", "\"x{28}\\.\\.\\.\""},
        {o_onenilarray, "", "instance of Array \\(0x.*, size=1, set=1\\)", "\\[\\*1]"},
        {o_argnamethis, "", "instance of SymbolArray .*", "<instance of SymbolArray>"},
        {method->ownerClass, "class Thing", "class Thing \\(0x.*\\)", "class Thing"},
        {kroslot::object(method), "Method Thing:m", "instance of Method Thing:m \\(0x.*\\)", "Thing:m"},
        {kroslot::object(innerFunction(innerFunction(method))), "a FunctionDef in Method Thing:m",
         "instance of FunctionDef in Method Thing:m", "< FunctionDef in Method Thing:m >"},
        {kroslot::object(line), "a FunctionDef - closed", "instance of FunctionDef - closed",
         "< closed FunctionDef >"},
        {kroslot::object(innerFunction(line)), "a FunctionDef in closed FunctionDef",
         "instance of FunctionDef in closed FunctionDef", "< FunctionDef in closed FunctionDef >"},
        {kroslot::object(instantiateObject(gMainVMGlobals->gc, class_frame, 0, false, false)),
         "Frame (null method)", "Frame \\([0-9A-F]+\\) of Function", "Frame \\(null method\\)"},
    };
    for (const Case& expected : cases) {
        // The display text is compared exactly, whereas the other two columns are patterns,
        // because they may hold addresses; literal dots and brackets in them need escaping.
        EXPECT_EQ(textOf(postString, expected.value), expected.display);
        EXPECT_THAT(textOf(slotString, expected.value), testing::MatchesRegex(expected.description));
        EXPECT_THAT(textOf(slotOneWord, expected.value), testing::MatchesRegex(expected.word));
    }
}

TEST_F(SlotText, LongTextsAreCutToTheirBuffer)
{
    const std::string name = "Long" + std::string(400, 'g');
    ASSERT_TRUE(compileClasses(name + " {}"));
    EXPECT_EQ(textOf(slotString, kroslot::object(classNamed(name))).size(), slotTextSize - 1);
    // Written without an exponent, 1e300 has 301 digits before the point, so the text fills the
    // buffer up to its terminator.
    EXPECT_EQ(textOf(slotString, kroslot::computedFloat(1e300)).size(), slotTextSize - 1);

    const KroObject* string = stringOf("twenty characters...").asObject();
    // Sixteen bytes hold 12 characters, three dots and the terminator.
    char text[16];
    stringFromKroString(string, text, sizeof text);
    EXPECT_STREQ(text, "twenty chara...");

    // The first byte holds the length, so 7 bytes leave room for 6 characters and 8 for 7. The two
    // agree in the first 6, and the shorter one then sorts first.
    unsigned char shorter[7], longer[8];
    pstringFromKroString(string, shorter, sizeof shorter);
    pstringFromKroString(string, longer, sizeof longer);
    EXPECT_EQ(shorter[0], 6);
    EXPECT_EQ(pstrcmp(shorter, longer), -1);
}

} // namespace

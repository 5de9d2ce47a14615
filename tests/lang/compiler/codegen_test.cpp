// On a command line the variables a, b, c and d are pushed by the bytes 18 to 21.
#include "lang/compiler/code_inspection.h"
#include "lang/compiler/codegen/bytecode_buffer.h"
#include "lang/compiler/scoped_value.h"
#include "lang/runtime/settings.h"
#include "tests/lang/compiler/compiler_fixture.h"

#include <algorithm>
#include <sys/resource.h>

namespace {

using testing::ElementsAre;

// Every test gets its library from CommandLineTest; this class adds a larger stack and two ways to
// look at the code of a line.
class Codegen : public CommandLineTest {
protected:
    // The deepest tree that is accepted takes under a megabyte of stack, but ten times that under a
    // sanitizer.
    static void SetUpTestSuite()
    {
        constexpr rlim_t wanted = 32 << 20;
        rlimit stack{};
        getrlimit(RLIMIT_STACK, &stack);
        // Raises the soft limit without lowering a larger one or passing the hard limit, which
        // setrlimit would refuse. A soft limit of 8 MiB becomes 32 MiB, or 16 if that is the hard
        // limit.
        stack.rlim_cur = std::clamp(wanted, stack.rlim_cur, stack.rlim_max);
        setrlimit(RLIMIT_STACK, &stack);
    }

    // The expected bytes leave out the final return.
    void expectCode(std::initializer_list<std::pair<std::string, Bytes>> cases)
    {
        for (auto [source, code] : cases) {
            // 242 is the final return, so the case {110} is compared as 110, 242. A line that
            // fails to compile has no code and can't match.
            code.push_back(242);
            EXPECT_EQ(codeOf(compileLine(source)), code) << source << "\n" << posted;
        }
    }

    // Gives the `length` bytes before the final return: of 35 bytes and a length of 2, those at 32
    // and 33. Shorter code comes back whole, which keeps the iterators in range.
    Bytes endOfCode(const std::string& source, size_t length)
    {
        const Bytes code = codeOf(compileLine(source));
        return code.size() > length ? Bytes(code.end() - 1 - length, code.end() - 1) : code;
    }
};

// Integer operands are signed, high byte first. So -128 fits in one byte, written as 128, while
// 128 itself needs two, 0 and 128, because a lone 128 would read as -128.
TEST_F(Codegen, PushesAValueTheShortestWay)
{
    expectCode({
        {"", {110}},
        {"-1", {98}},
        {"3", {44, 3}},
        {"-128", {44, 128}},
        {"128", {45, 0, 128}},
        {"-129", {45, 255, 127}},
        {"32768", {46, 0, 128, 0}},
        {"-8388608", {46, 128, 0, 0}},
        {"8388608", {47, 0, 128, 0, 0}},
        {"0.5; inf; 0.0; -0.0", {102, 240, 111, 240, 104, 240, 64}},
        {"1.5; \\a; 1.5; \"s\"; \"s\"", {64, 240, 65, 240, 64, 240, 66, 240, 67}},
        {"Array; Thing", {6, 25, 240, 0, 0}},
        {"thisProcess; thisThread; this", {15, 0, 240, 15, 4, 240, 96}},
    });
    // Seventeen distinct symbols fill the literals 0 to 16, so the last push names index 16. The
    // next two lines reach 256 and 65536, where the index outgrows one and two bytes.
    EXPECT_EQ(endOfCode(repeated("\\s%", 17, ";"), 2), (Bytes{40, 16}));
    EXPECT_EQ(endOfCode(repeated("\\s%", 257, ";"), 3), (Bytes{41, 1, 0}));
    EXPECT_EQ(endOfCode(repeated("\\s%", 65537, ";"), 4), (Bytes{42, 1, 0, 0}));
}

// A statement whose value is dropped can store and pop at once: `a = 1;` is 100, 114 with no 240.
// The last statement must leave its value for the return, so `a = z` ends in 7, 2.
TEST_F(Codegen, AStorePopsWhenItsValueIsUnused)
{
    // Declares v0 to v16. Index 16 is too large for the short popping store: `v16 = v4;` takes 8,
    // 0, 16 and a separate 240, where `v4 = v16;` stores with 128, 4.
    const std::string variables = "var " + repeated("v%", 17, ",") + ";";
    expectCode({
        {"a = 1; z = 1; a = z", {100, 114, 100, 7, 27, 240, 1, 27, 7, 2}},
        {"(a; b = 1); c", {18, 240, 100, 115, 20}},
        {"currentEnvironment = 1; currentEnvironment = topEnvironment", {100, 144, 1, 80, 2, 9, 0, 1}},
        {variables + "v4 = v16; v16 = v4; v4 = 1", {3, 16, 128, 4, 52, 8, 0, 16, 240, 100, 8, 0, 4}},
        {"#a ... b = c", {20, 241, 99, 194, 2, 114, 241, 100, 194, 7, 115}},
    });

    const KroBlock* def = compileLine("var v;" + repeated("{", 7) + "v = v; { v = v; 0 }" + repeated("}", 7));
    for (int level = 0; level < 7; ++level)
        def = innerFunction(def);
    // Seven levels up still fit in the opcode of the popping store, 128 + 7 = 135. At eight the
    // level becomes an operand, as in 8, 8, 0, and the value needs its own 240.
    EXPECT_EQ(codeOf(def), (Bytes{39, 0, 135, 0, 4, 0, 242}));
    EXPECT_EQ(codeOf(innerFunction(def)), (Bytes{2, 8, 0, 8, 8, 0, 240, 99, 242}));
}

// 176 marks a send whose result is that of the function, and 255 one under `^`. In `a.foo(b.bar)`
// the send of bar stays unmarked, because foo has yet to run on its result.
TEST_F(Codegen, ChoosesASendAndMarksOnlyTailCalls)
{
    expectCode({
        {"a.foo(b.bar)", {18, 19, 161, 1, 176, 162, 0}},
        {"a.size; this.size; this.foo", {136, 2, 9, 240, 192, 9, 240, 176, 160, 0}},
        {"super.size; super.at(a)", {177, 0, 240, 96, 18, 176, 178, 1}},
        {"a.foo(key: b)", {18, 64, 19, 176, 10, 3, 1, 0}},
        {"a.max(key: b); a.at(key: b); 0", {18, 64, 19, 10, 3, 1, 0, 240, 18, 64, 19, 12, 3, 1, 2, 240, 99}},
        {"a.neg.sin", {18, 208, 176, 13, 28}},
        {"a.neg(b); a.max; 0", {18, 19, 162, 0, 240, 18, 161, 1, 240, 99}},
        {"a * b pow: c", {18, 19, 226, 20, 176, 14, 25}},
        {"a *.x b", {18, 19, 64, 176, 254, 2}},
        {"a ++.3 b", {18, 19, 44, 3, 176, 195, 68}},
        {"a + 1", {18, 107}},
        {"a - 1", {18, 176, 97}},
        {"(-)(a, 1)", {18, 97}},
        {"a = b.foo", {19, 161, 0, 7, 2}},
        {"[a.foo]", {6, 25, 100, 194, 0, 18, 161, 0, 194, 8}},
        {"^a.foo", {18, 255, 161, 0, 243}},
        {"if (a) { ^nil } { ^this }; 0", {18, 248, 0, 4, 247, 252, 0, 1, 244, 240, 99}},
    });
    // The opcode counts the values sent, receiver included, so fifteen give 160 + 15 = 175.
    // Sixteen no longer fit, and the count becomes an operand of the longer form: 10, 16, 0, 0.
    EXPECT_EQ(endOfCode("foo(" + repeated("a", 15, ",") + ")", 2), (Bytes{175, 0}));
    EXPECT_EQ(endOfCode("foo(" + repeated("a", 16, ",") + ")", 4), (Bytes{10, 16, 0, 0}));

    const ScopedValue plainCalls(gGenerateTailCallByteCodes, false);
    expectCode({{"a.foo", {18, 161, 0}}, {"^a.foo", {18, 161, 0, 243}}});
}

TEST_F(Codegen, InlinesControlMessages)
{
    // Distances count from the end of a jump. In the first case 248, 0, 4 passes over 100 and the
    // jump 252, 0, 1 to reach 101. The backward jump of `while { c } { a.foo }` stands at offset 7
    // and lands on 7 - 8 + 1 = 0.
    expectCode({
        {"if (c, { 1 }, { 2 })", {20, 248, 0, 4, 100, 252, 0, 1, 101}},
        {"if (c) {} { 2 }", {20, 248, 0, 4, 110, 252, 0, 1, 101}},
        {"if (c) { a.foo } {}", {20, 249, 0, 4, 18, 176, 161, 0}},
        {"if (c) {}", {20, 240, 110}},
        {"c if: { 1 }", {20, 249, 0, 1, 100}},
        {"c.isNil.if { 1 }", {20, 143, 26, 0, 1, 100}},
        {"c.notNil.if { 1 } { 2 }", {20, 143, 25, 0, 4, 100, 252, 0, 1, 101}},
        {"while { c } { a.foo }", {20, 249, 0, 6, 18, 161, 0, 253, 0, 8}},
        {"while { c }", {20, 249, 0, 4, 110, 253, 0, 6}},
        {"while { true } {}", {110, 253, 0, 2}},
        {"loop { a }", {18, 253, 0, 2}},
        {"a and: { b } or: {}", {18, 250, 0, 1, 19, 251, 0, 1, 110}},
        {"a ? b ?? { c } !? { d }", {18, 19, 143, 22, 143, 23, 0, 1, 20, 143, 27, 0, 1, 21}},
        {"switch (a, 1, { b }, { 2 }, {}, {})", {18, 64, 143, 28, 19, 252, 0, 5, 110, 252, 0, 1, 110}},
    });
}

TEST_F(Codegen, BytesCompiledAsideCountTwice)
{
    // The first number is the finished code with its return, the second what was compiled apart
    // before it went in. `if (c) { 1 }` gives 20, 249, 0, 1, 100, 242 and counts the body's 100
    // once more.
    const std::pair<const char*, int> cases[] = {
        {"a.foo", 5},
        {"if (c) { 1 }", 6 + 1},
        {"while { c }", 9 + 2},
        {"switch (a)", 6 + 1},
    };
    for (const auto& [source, count] : cases) {
        const ScopedValue total(totalByteCodes, 0);
        compileLine(source);
        EXPECT_EQ(totalByteCodes, count) << source;
    }
}

// Without literal functions that can be inlined, or with a `switch` key that is a variable or nil,
// an ordinary send remains and any function is pushed as an object (4, 0).
TEST_F(Codegen, SendsAControlMessageThatCannotBeInlined)
{
    expectCode({
        {"if (a, b)", {18, 19, 176, 194, 11}},
        {"a and: b", {18, 19, 176, 194, 14}},
        {"case { a }", {4, 0, 176, 193, 16}},
        {"switch (a, b, { c })", {18, 19, 4, 0, 176, 195, 17}},
        {"switch (a, nil, { c })", {18, 110, 4, 0, 176, 195, 17}},
        {"if (a) { |y| y }", {18, 4, 0, 176, 194, 11}},
    });
    // Each compileLine replaces `posted`, so the case that warns has to stay last in the list
    // above.
    EXPECT_THAT(posted,
                testing::StartsWith(
                    "WARNING: FunctionDef contains variable declarations and so will not be inlined.\n"
                    "   in file 'selected text'\n   line 1 char 12:\n  if (a) { |y|• y } \n"));
}

TEST_F(Codegen, LiteralDefaultsLieInThePrototypeAndOthersTakeCode)
{
    const KroBlock* def =
        innerFunction(compileLine("{ arg p = 2, q = a.foo, r = (1) ... s; var t = 1, u = {}; }"));
    // For q, 49 pushes the argument and 143, 26, 0, 6 skips six bytes unless it is nil. Both ways
    // meet at 240, which drops the argument or the default just stored. u is no argument, so its
    // function is stored untested.
    EXPECT_EQ(codeOf(def), (Bytes{49, 143, 26,  0, 6,   18,  161, 0, 8, 0,   1, 240, // q
                                  50, 143, 26,  0, 4,   100, 8,   0, 2, 240,         // r
                                  4,  1,   128, 5, 110, 242}));
    // q and u are nil here because code fills them in. The parentheses give r both: a prototype of
    // 1, and code that also replaces a nil passed in.
    EXPECT_THAT(elementsOrNone(def->prototypeFrame),
                ElementsAre(o_two, o_nil, o_one, o_emptyarray, o_one, o_nil));
    const KroMethodRaw& raw = def->raw;
    EXPECT_EQ((Bytes{raw.numArgs, raw.posArgs, raw.numVars, raw.numtemps, raw.popSize, raw.frameSize}),
              (Bytes{3, 4, 2, 6, 6, 88}));
}

// What counts is reaching past the function itself: p belongs to `{ |p| { p } }`, which keeps no
// context, but `{ { v = 1 } }` keeps one for the function inside it.
TEST_F(Codegen, OnlyAFunctionThatReachesOutKeepsItsContext)
{
    const std::pair<const char*, bool> cases[] = {
        {"{ |p| a + p + Array }", false},
        {"{ |p| { p } }", false},
        {"#{ this }", false},
        {"3.foo(_)", false},
        {"{ v }", true},
        {"{ { v = 1 } }", true},
        {"{ this }", true},
        {"{ { ^1 } }", true},
        {"{ if (a) { v } }", true},
        {"{ super.foo }", true},
        {"v.foo(_)", true},
    };
    for (const auto& [function, reachesOut] : cases) {
        const KroBlock* outer = compileLine(std::string("var v; ") + function);
        ASSERT_TRUE(outer) << posted;
        EXPECT_EQ(innerFunction(outer)->context, reachesOut ? kroslot::object(outer) : o_nil) << function;
        EXPECT_EQ(outer->raw.needsHeapContext, reachesOut) << function;
    }
}

TEST_F(Codegen, AClosedFunctionKeepsItsSource)
{
    const std::string text = "var v; { 1;\n #{ 2 }.foo } + { v }";
    const KroBlock* root = compileLine(text);
    EXPECT_EQ(root->sourceCode.asObject()->text(), text + " ");
    EXPECT_EQ(innerFunction(root)->sourceCode.asObject()->text(), "{ 1;\n #{ 2 }.foo }");
    EXPECT_EQ(innerFunction(innerFunction(root), 1)->sourceCode.asObject()->text(), "#{ 2 }");
    EXPECT_TRUE(innerFunction(root, 1)->sourceCode.isNil());
}

TEST_F(Codegen, ReportsEachMistake)
{
    const char* tooBig = "Function too big. Simplify the function.\n";
    const char* strayUnderscore = "found _ argument outside of a call.\n";
    // Some sizes are exactly one too many: 2 values and 127 keyword pairs make 256. The 33000
    // statements give a branch of 65999 bytes (18, 240, and so on), more than a two-byte jump
    // distance can span.
    const std::pair<std::string, const char*> cases[] = {
        {"Missing", "Class not defined.\n"},
        {"missing = 1", "Variable 'missing' not defined.\n"},
        {"var outer; #{ outer }", "Variable 'outer' not defined.\n"},
        {"thisThread = 1", "You may not assign to 'thisThread'."},
        {"{ |p, p| }", "Function argument 'p' already declared in Interpreter:functionCompileContext\n"},
        {"{ |... p| var p; }",
         "Function variable 'p' already declared in Interpreter:functionCompileContext\n"},
        {"x[1, 2, 3..]", "ArrayedCollection subrange has too many arguments.\n"},
        {"foo(a, b) = 1", "Setter method called with too many arguments.\n"},
        {"foo(a, key: b) = 1", "Setter method called with keyword arguments.\n"},
        {"#[(a: 1)]", "Literal dictionaries are not supported.\n"},
        {"_", strayUnderscore},
        {"foo(_, x = _)", strayUnderscore},
        {"case { _ } { 1 }", strayUnderscore},
        {repeated("a.m%", 256, ";"),
         "Literal table too big. Simplify the function.\nNext selector was: m255\n"},
        {repeated("{}", 256, ";"), "Literal table too big (>256). Simplify the function.\nNext literal was:\n"
                                   "   instance of FunctionDef - closed\n"},
        {"var " + repeated("v%", 256, ",") + ";", "Too many arguments and variables.\n"},
        {"[" + repeated("_", 256, ",") + "]", "Too many arguments and variables.\n"},
        {"foo(a, a, " + repeated("k%: 1", 127, ",") + ")", "Too many arguments in a call.\n"},
        {"case(" + repeated("a", 256, ",") + ")", "Too many arguments in a call.\n"},
        {"if (a) {" + repeated("a", 33000, ";") + "}", tooBig},
        {repeated("a", 100000, "+"), tooBig},
        {"case" + repeated("{ a } { b }", 5000), tooBig},
        {"var v; v" + repeated(".foo(_)", 256), tooBig},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_FALSE(compileLine(source)) << message;
        EXPECT_THAT(posted, testing::StartsWith(std::string("• ERROR: ") + message + "   in file"));
    }
    // An ordinary line must still compile after all these failures, so none may leave state
    // behind.
    EXPECT_EQ(codeOf(compileLine("a")), (Bytes{18, 242}));
}

TEST_F(Codegen, AcceptsWhatIsJustWithinTheLimits)
{
    // Counterparts of the refused sizes above, such as 255 selectors against 256. The 200000
    // statements pass because no jump has to span them.
    for (const std::string& source :
         {repeated("a", 200000, ";"), repeated("a", 1990, "+"), "case" + repeated("{ a } { b }", 1900),
          repeated("a.m%", 255, ";"), "var " + repeated("v%", 255, ",") + "; v254"}) {
        EXPECT_TRUE(compileLine(source)) << posted;
    }
    EXPECT_TRUE(compileLine("#Thing[1]"));
    EXPECT_EQ(posted, "• ERROR: Only Array is supported as literal type.\nCompiling as an Array.\n");
}

TEST_F(Codegen, FindsTheSelectorsThatCodeSends)
{
    // The sends are encoded in different ways: `a.size` is folded into its push (136, 2, 9), neg
    // and `*` are arithmetic, up goes to super. `inner` is sent only by the nested function, and
    // `key` and `bar` are mere literals.
    const KroBlock* def =
        compileLine("a.size; a.neg.sin * 300 pow: super.up; { a.inner }; a.foo(key: \\bar)");
    for (const char* sent : {"size", "neg", "sin", "*", "pow", "up", "foo"})
        EXPECT_TRUE(detectSendSelectorIn(def, getsym(sent))) << sent;
    for (const char* other : {"inner", "key", "bar", "+", "new"})
        EXPECT_FALSE(detectSendSelectorIn(def, getsym(other))) << other;
}

} // namespace

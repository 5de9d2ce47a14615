/*
 * Tests which texts the parser takes and what they mean, mostly without spelling out byte code. A
 * shorthand and its long form are both compiled as command lines and reduced to a fingerprint, a
 * string of the code and the names it uses, and the two strings must be equal. Texts that resemble
 * valid code must be refused by the parser itself. The last test stops after parsing and compares
 * the printed tree.
 */
#include "lang/compiler/workspace.h"
#include "tests/lang/compiler/compiler_fixture.h"

namespace {

class Grammar : public CommandLineTest {
protected:
    // The code and the names that it refers to, with those of the functions inside it.
    static std::string fingerprint(const KroBlock* def)
    {
        // Code refers to names by index, so `a.foo` and `a.bar` compile to the same bytes. Adding
        // the symbols of both tables, and the functions nested in them, tells such texts apart.
        std::string text = testing::PrintToString(codeOf(def));
        for (const kroslot table : {def->selectors, def->constants}) {
            for (const kroslot entry : elementsOrNone(table)) {
                if (entry.isSymbol())
                    text += entry.asSymbol()->text();
                else if (isKindOfSlot(entry, class_fundef))
                    text += fingerprint(entry.asObject<KroBlock>());
            }
        }
        return text;
    }

    std::string compiled(const char* source)
    {
        const KroBlock* def = compileLine(source);
        // Two refused texts would both yield an empty string and compare equal, so the failure has
        // to be recorded here.
        EXPECT_TRUE(def) << source << "\n" << posted;
        return def ? fingerprint(def) : "";
    }
};

TEST_F(Grammar, EachShorthandMeansItsMessage)
{
    // The right side spells out what the left leaves to the grammar. `a + b * c foo: d` groups
    // from left to right, with no precedence among the operators, and in `foo(_, 3, key: _)` each
    // `_` becomes an argument in order of appearance.
    const std::pair<const char*, const char*> cases[] = {
        {"a + b * c foo: d", "((a + b) * c).foo(d)"},
        {"a + b.c", "a + (b.c)"},
        {"a + b = c + d", "a + (b = (c + d))"},
        {"a -3", "a - 3"},
        {"`a.b + c", "Ref.new(a).b + c"},
        {"foo(a, b) { 3 } { 4 }", "a.foo(b, { 3 }, { 4 })"},
        {"foo { 3 }", "{ 3 }.foo"},
        {"(+)(a, b)", "a + b"},
        {"(foo:)(a, *b)", "a.performList(\\foo, b)"},
        {"foo(a, b, *c, key: d)", "a.performList(\\foo, b, c, key: d)"},
        {"super.foo(*b)", "this.superPerformList(\\foo, b)"},
        {"Thing(key: a) { 3 }", "Thing.new({ 3 }, key: a)"},
        {"Thing(*a)", "Thing.performList(\\new, a)"},
        {"f.(a, key: b)", "f.value(a, key: b)"},
        {"f.(*a)", "f.performList(\\value, a)"},
        {"~x = ~y", "\\x.envirPut(\\y.envirGet)"},
        {"x.foo = a", "x.foo_(a)"},
        {"foo(x) = a", "x.foo_(a)"},
        {"x[a, b] = x.y.[c]", "x.put(a, b, x.y.at(c))"},
        {"x[a..]", "x.copySeries(a, nil, nil)"},
        {"x[..c]", "x.copySeries(nil, nil, c)"},
        {"x.[a, b..c]", "x.copySeries(a, b, c)"},
        {"x[a..c] = d", "x.putSeries(a, nil, c, d)"},
        {"x.[..c] = d", "x.putSeries(nil, nil, c, d)"},
        {"(..c)", "0.prSimpleNumberSeries(nil, c)"},
        {"(a, b..)", "a.prSimpleNumberSeries(b, nil)"},
        {"(:a..c)", "a.seriesIter(nil, c)"},
        {"(a..c).do(f)", "a.forSeries(nil, c, f)"},
        {"[key: a, b : c,]", "[\\key, a, b, c]"},
        {"(key: a); 0", "Event.new(1, nil, nil, true).put(\\key, a); 0"},
        {"a ?.x b", "a ? b"},
        {"foo(_, 3, key: _)", "{ |first, second| first.foo(3, key: second) }"},
        {"case { a } { b } { c.isNil } { d } { e }", "if (a) { b } { if (c.isNil) { d } { e } }"},
        {"case {} { b }", "if (nil) { b }"},
        {"{: x, x i <- c }", "{ c.do { |x, i| x.yield } }.r"},
        {"{; y, x <- (a..b), var y = x, y > c, :: d }",
         "a.forSeries(nil, b, { |x| { |y| if (y > c) { d; y } }.value(x) })"},
        {"{: a, :while b }", "{ if (b) { a.yield } { nil.alwaysYield } }.r"},
        {"{: {: b, y <- x }, x <- a }", "{ a.do { |x| { x.do { |y| b.yield } }.r.yield } }.r"},
        {"(var x; var y = 3, z; z)", "var x, y = 3, z; z"},
        {"{ |x 3 y(a) ... z| }", "{ arg x = 3, y = a ... z; }"},
        {"{\\rtf1 a\\par  + b}", "a + b"},
    };
    for (const auto& [shorthand, meaning] : cases)
        EXPECT_EQ(compiled(shorthand), compiled(meaning)) << shorthand;
}

TEST_F(Grammar, RefusesWhatOnlyLooksRight)
{
    // A plain 1 in 300 pairs of parentheses, so that nothing but the depth can be the reason for
    // refusal.
    const std::string tooDeep = std::string(300, '(') + "1" + std::string(300, ')');
    for (const char* source : {"-a", "-(1)", "(a: 1,)", "f(1,)", "foo(a: 1)", "(var x; x);", "1; var x;",
                               "a;; b", "^a; b", "1 +", tooDeep.c_str()}) {
        EXPECT_FALSE(compileLine(source)) << source;
        // This ending shows that parsing failed, and not a later stage with a message of its own.
        EXPECT_THAT(posted, testing::EndsWith("• ERROR: Command line parse failed\n")) << source;
    }
}

TEST_F(Grammar, ATreeIsDumpedAsAnOutline)
{
    // compileLine hands back finished code only, so this test runs the lexer and parser itself.
    // Both scopes last to the end of the test, past the dump of the tree.
    const CompilePoolScope pool;
    const ParseScope parse;
    startLexerCmdLine("x = 3; y.foo(#[2], key: _)");
    ASSERT_EQ(yyparse(), 0);
    dumpNodeList(gRootParseNode);
    // The leading numbers are depths. A Drop joins two statements and is named again at `->`
    // between them and at its closing parenthesis. The inner one holds the assignment and the
    // call, and the outer one adds the return.
    EXPECT_EQ(capture.take(), " 0 Func\n"
                              " 1 Drop (\n"
                              " 2 Drop (\n"
                              " 3 Assign 'x'\n"
                              " 4 SlotNode\n   Symbol 'x'\n"
                              " 4 PushLit\n   Integer 3\n"
                              " ->  2 Drop\n"
                              " 3 Call 'foo'\n"
                              " 4 PushName 'y'\n"
                              " 4 PushLit\n"
                              " 4 LitList\n  4 mElems\n"
                              " 5 Literal\n   Integer 2\n"
                              "  4 mNext\n"
                              " 4 PushKeyArgNode\n"
                              " 5 SlotNode\n   Symbol 'key'\n"
                              " 5 CurryArg -1\n"
                              ")  2 Drop\n"
                              " ->  1 Drop\n"
                              " 2 FuncReturn\n"
                              ")  1 Drop\n");
}

} // namespace

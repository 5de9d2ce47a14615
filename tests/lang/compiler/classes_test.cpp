/*
 * Compiles small class sources and compares the resulting tables, method kinds, byte codes and
 * error texts with expected ones. compileClasses() takes source text and compileFolders() a list
 * of folders; both answer whether the compilation succeeded, and the messages are found in
 * `posted`, so a test compiles first and then looks classes and methods up by name. inClass() puts
 * methods into a fixed pair of classes whose variables keep their places, which lets the tables of
 * cases state plain indices. A class's own side is found under the prefix Meta_.
 */
#include "tests/lang/compiler/compiler_fixture.h"

namespace {

using Classes = CompilerTest;
using testing::ElementsAre;

// `first` takes place 0 of an instance, so `own` is 1 in the cases below, and `shared` is one past
// the class's classVarIndex. `limit` is a constant and has no place among the variables.
std::string inClass(const std::string& methods)
{
    return "Base { var first; } Thing : Base { classvar other, shared; var own; const limit = 7; " + methods
           + " }";
}

TEST_F(Classes, DeclarationsBecomeTablesAndAccessors)
{
    // Sub stands before its superclass, so the order in the source must not matter.
    const std::string source = "Sub : Base { var <>c = 2; }\n\n"
                               "Base {\n classvar x, <>y = 1; var <a, >b = 0.5; const <z = -1; }\n"
                               "Samples[double] {}";
    ASSERT_TRUE(compileClasses(source)) << posted;
    const KroClass* base = classNamed("Base");
    // Inherited variables come first: a without a value, b with 0.5, then Sub's own c with 2. That
    // puts c at index 2, as its setter shows below.
    EXPECT_THAT(elementsOrNone(classNamed("Sub")->iprototype), ElementsAre(o_nil, o_fhalf, o_two));
    EXPECT_THAT(elementsOrNone(base->cprototype), ElementsAre(o_nil, o_one));
    EXPECT_EQ(superclassOf(classNamed("Meta_Sub")), base->classptr);
    EXPECT_EQ(classNamed("Samples")->instanceFormat.asInt(), obj_double);
    // The element type belongs to the instances of Samples, not to the class as an object.
    EXPECT_FALSE(isIndexable(classNamed("Meta_Samples")));

    EXPECT_EQ(methodNamed("Sub", "c_")->raw.methType, MethodKind::SetInstVar);
    EXPECT_EQ(methodNamed("Sub", "c_")->raw.specialIndex, 2);
    EXPECT_EQ(methodNamed("Meta_Base", "y")->raw.specialIndex, base->classVarIndex.asInt() + 1);
    EXPECT_EQ(methodNamed("Meta_Base", "z")->selectors, o_negone);
    // `<` makes a getter alone and `>` a setter alone, so neither of these two exists.
    EXPECT_FALSE(methodNamed("Base", "a_") || methodNamed("Base", "b"));

    EXPECT_EQ(base->charPos.asInt(), int(source.find("Base {\n")));
    // An accessor has no text of its own; its position is where the class body's declarations
    // begin, not where its variable stands.
    EXPECT_EQ(methodNamed("Base", "a")->charPos.asInt(), int(source.find(" classvar")));
}

TEST_F(Classes, AMethodOfASimpleShapeGetsNoCode)
{
    using enum MethodKind;
    // The number is an argument's place, counted from 1 after the receiver, or a variable's index,
    // so ^b gives 2 and ^own gives 1. Small departures call for code: a local variable that hides
    // `own`, arguments passed in another order or by key, a default in parentheses, or a statement
    // before the return. A redirect needs `this`, `super` or a variable of the object as receiver,
    // so ^a.bar(a) is compiled too.
    const std::tuple<const char*, MethodKind, int> cases[] = {
        {"", ReturnSelf, 0},
        {"^this", ReturnSelf, 0},
        {"^#[1]", ReturnLiteral, 0},
        {"|a, b| ^b", ReturnArgument, 2},
        {"^own", GetInstVar, 1},
        {"|a, b| ^this.bar(a, b)", Redirect, 0},
        {"^super.bar", RedirectToSuper, 0},
        {"|a| ^own.bar(a)", ForwardToInstVar, 1},
        {"^{ 1 }", ByteCode, 0},
        {"^limit", ByteCode, 0},
        {"var own; ^own", ByteCode, 0},
        {"|... rest| ^rest", ByteCode, 0},
        {"|a, b| ^this.bar(b, a)", ByteCode, 0},
        {"|a| ^this.bar(a, key: 1)", ByteCode, 0},
        {"|a| ^this + a", ByteCode, 0},
        {"|a| ^a.bar(a)", ByteCode, 0},
        {"|a (1)| ^a", ByteCode, 0},
        {"1; ^this", ByteCode, 0},
    };
    for (const auto& [body, kind, index] : cases) {
        ASSERT_TRUE(compileClasses(inClass(std::string("m {") + body + "}"))) << posted;
        const KroMethod* method = methodNamed("Thing", "m");
        EXPECT_EQ(method->raw.methType, kind) << body;
        EXPECT_EQ(method->raw.specialIndex, index) << body;
        EXPECT_EQ(method->code.isObject(), kind == ByteCode) << body;
    }
}

TEST_F(Classes, SomeMethodsAreTreatedByTheirName)
{
    ASSERT_TRUE(compileClasses(inClass("*forward { ^shared.bar } doesNotUnderstand { ^nil }"
                                       "fast { |a = 1| _ObjectClass; ^a } slow { |a (1)| _ObjectClass }")
                               + "+ Integer { do { |f| var i = 0; } *do {} }"))
        << posted;
    const KroMethod* forward = methodNamed("Meta_Thing", "forward");
    EXPECT_EQ(forward->raw.methType, MethodKind::ForwardToClassVar);
    EXPECT_EQ(forward->raw.specialIndex, classNamed("Thing")->classVarIndex.asInt() + 1);
    // The body alone would make this a method without code, like ^#[1] above; the name forces a
    // byte code.
    EXPECT_EQ(codeOf(methodNamed("Thing", "doesNotUnderstand")), Bytes{247});

    EXPECT_EQ(methodNamed("Thing", "fast")->raw.methType, MethodKind::Primitive);
    EXPECT_EQ(methodNamed("Thing", "fast")->raw.specialIndex, getsym("_ObjectClass")->primitiveIndex);
    // A literal default still lets the method be a bare primitive, but one in parentheses has to
    // be computed by code before the call.
    EXPECT_EQ(methodNamed("Thing", "slow")->raw.methType, MethodKind::ByteCode);

    // The source gives this method an empty loop variable and no body, yet it receives fixed
    // codes. The same name on the class side is compiled as usual.
    EXPECT_EQ(codeOf(methodNamed("Integer", "do")), (Bytes{143, 0, 143, 1}));
    EXPECT_EQ(methodNamed("Meta_Integer", "do")->raw.methType, MethodKind::ReturnSelf);
}

TEST_F(Classes, AMethodPassesItsArgumentsOnWithoutPushingThem)
{
    const std::pair<const char*, Bytes> cases[] = {
        {"this.bar(a, b)", {137, 0}},
        {"this.put(a, b)", {139, 3}},
        {"own.size.bar(a, b)", {136, 1, 9, 138, 0}},
        {"own.bar(limit, a, b)", {17, 64, 141, 0}},
        {"own.bar(a, b)", {17, 49, 50, 163, 0}},
        {"super.bar(a, b)", {96, 49, 50, 179, 0}},
        {"Later.bar", {0, 1, 161, 0}},
    };
    // The bodies are lone statements without a return, so all the lists end in the same two codes,
    // added here to a copy of the row.
    for (auto [statement, code] : cases) {
        ASSERT_TRUE(compileClasses(inClass(std::string("m { |a, b| ") + statement + " }"))) << posted;
        code.push_back(240);
        code.push_back(244);
        EXPECT_EQ(codeOf(methodNamed("Thing", "m")), code) << statement;
    }
}

TEST_F(Classes, AFrameThatCanBeCapturedIsMarked)
{
    // Reading a variable of the object or the class inside a function marks the method, as does
    // thisFunction even without an inner function. A constant or a closed function doesn't.
    const std::pair<const char*, bool> cases[] = {
        {"{ own }", true},    {"{ shared }", true}, {"thisFunction", true},
        {"{ limit }", false}, {"#{ a }", false},
    };
    for (const auto& [statement, captured] : cases) {
        ASSERT_TRUE(compileClasses(inClass(std::string("m { ") + statement + " }"))) << posted;
        EXPECT_EQ(methodNamed("Thing", "m")->raw.needsHeapContext, captured) << statement;
    }
}

TEST_F(Classes, DistantClassVariablesTakeTheLongForms)
{
    ASSERT_TRUE(compileClasses("Thing { classvar " + repeated("v%", 4200, ",") + "; m { v4199 = v4199; } }"));
    // The names run from v0 to v4199. The index is too large for one byte and is split into a high
    // and a low one; 4199 by itself would become 16 and 103.
    const int index = classNamed("Thing")->classVarIndex.asInt() + 4199;
    EXPECT_EQ(codeOf(methodNamed("Thing", "m")),
              (Bytes{5, index / 256, index % 256, 9, index / 256, index % 256, 240, 244}));
}

TEST_F(Classes, AnExtensionReplacesAMethodInPlace)
{
    ASSERT_TRUE(compileClasses("Thing { const <names = #[1, 2]; m { 1 } } + Missing { m {} }"
                               "+ Thing { *names { var a = #[3, 4]; ^a } m { |a| ^a } }"))
        << posted;
    EXPECT_THAT(posted,
                HasSubstr("Class extension for nonexistent class 'Missing'\n     In file:'/test.qz'\n"));
    EXPECT_THAT(posted, HasSubstr("\tExtension overwriting Thing:m\n\t\tin file '/test.qz'.\n"
                                  "\t\tOriginal method in file '/test.qz'.\n"));
    const KroClass* thing = classNamed("Thing");
    // Still one method: the new m takes the place of the old one instead of joining it. The
    // extension of a missing class is reported above but doesn't make the compilation fail.
    EXPECT_EQ(elementsOrNone(thing->methods).size(), 1u);
    EXPECT_EQ(methodNamed("Thing", "m")->raw.methType, MethodKind::ReturnArgument);
    // *names replaces the getter of the constant, while the constant keeps its own value.
    EXPECT_THAT(elementsOrNone(elementsOrNone(thing->constValues)[0]), ElementsAre(o_one, o_two));
}

TEST_F(Classes, ReportsEachMistake)
{
    // 257 variables have the indices 0 to 256, and 256 no longer fits in a byte. The class is left
    // open so that a case can add a method that uses v256.
    const std::string manyVariables = "Thing { var " + repeated("v%", 257, ",") + ";";
    // Names are checked along the whole chain: Zed7 repeats a variable declared two levels up, and
    // the message names Zed5 as its owner. A class whose body fails can't serve as a superclass
    // either, as Bad shows. In the case of 255 local variables, the receiver takes a place as
    // well.
    const std::pair<std::string, const char*> cases[] = {
        {"Thing[bogus] {}",
         "Illegal indexed type. Must be one of:\n   slot, double, float, int8, int16, int32, char\n"},
        {"Thing[slot] : List {}", "An indexed class may not have instance variables.\n"},
        {"Meta_Array {}", "duplicate Class found: 'Meta_Array' \n"},
        {"Meta_Thing {} Thing {}", "duplicate Class found: 'Thing' \n"},
        {"Bad { 1 } Thing : Bad {}", "Cannot find superclass 'Bad' for class 'Thing'\n"},
        {"Thing { var <a; a {} }", "Method Thing:a already defined.\n"},
        {"Zed5 { var a; } Zed6 : Zed5 { var b; } Zed7 : Zed6 { var <c, <a; }",
         "Instance variable 'a' of class 'Zed7' is already declared in its superclass 'Zed5'.\n"},
        {"Thing { var a, b, a; }", "Instance variable 'a' is declared twice in class 'Thing'.\n"},
        {"+ Thread { m { ip = 0 } }", "Only the interpreter may assign to 'ip'."},
        {"Thing { *m { |this| } }", "Argument 'this' already declared in Meta_Thing:m\n"},
        {"Thing { m { |a| var a; } }", "Variable 'a' already declared in Thing:m\n"},
        {"Thing { const c = 1; m { c = 2 } }", "You may not assign to a constant."},
        {"Thing { var own; m { #{ own } } }", "Variable 'own' not defined.\n"},
        {"Thing { var a = #(b: 1); }", "Literal dictionaries are not supported.\n"},
        {"Thing { m { var " + repeated("v%", 255, ",") + "; } }", "Too many arguments and variables.\n"},
        {manyVariables + "m { v256 = 1 } }", "Too many variables in class 'Thing'.\n"},
        {manyVariables + "m { v256.size } }", "Too many variables in class 'Thing'.\n"},
        {"Thing { classvar " + repeated("v%", 65536, ",") + ", <last; }",
         "Too many variables in class 'Thing'.\n"},
        {"+ Integer { for { |end, f| var i, j; } }", "Method Integer:for declares too few variables.\n"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_FALSE(compileClasses(source)) << message;
        EXPECT_THAT(posted, HasSubstr(std::string("• ERROR: ") + message));
    }
}

TEST_F(Classes, AnIntrinsicClassMustMatchTheRuntime)
{
    const char* changedVariables = "You may not change variable definitions of intrinsic classes.\n";
    // A row holds a piece of the bare library, what replaces it, and the message expected. The
    // line break before Object keeps the search from stopping at a longer name that ends the same
    // way.
    const std::tuple<std::string, const char*, const char*> cases[] = {
        {"Frame {}", "Frame { var extra; }", changedVariables},
        {"classvar unixCmdActions;", "classvar other;", changedVariables},
        {"Nil {}", "Nil : Boolean {}", "Superclass of 'Nil' does not match intrinsic definition.\n"},
        {"Signal[float]", "Signal", "Index type of 'Signal' does not match intrinsic definition.\n"},
        {"Array[slot]", "Array[char]", "Class 'Array' declaration doesn't match intrinsic definition.\n"},
        {"\nObject {", "\nObject : Nil {", "Superclass of 'Object' does not match intrinsic definition.\n"},
        {"Frame {}", "", "There is a discrepancy.\n"},
        // Each pair of faults cancels in the number of classes.
        {"Frame {}", "Nil {}", "There is a discrepancy.\n"},
        {"Frame {}", "Thing : Thing {}", "Class 'Thing' inherits from itself: Thing : Thing\n"},
    };
    for (const auto& [from, to, message] : cases) {
        // Read afresh for each row, so that the changes don't add up; the changed copy overwrites
        // the one before. `from` has to occur in the file, as replace() throws when find() comes
        // back empty-handed.
        std::string source = test::readFile(bareLibraryFolder() + "/bare.qz");
        test::writeFile(test::scratchPath("changed/bare.qz"),
                        source.replace(source.find(from), from.size(), to));
        EXPECT_FALSE(compileFolders({test::scratchPath("changed")})) << to;
        EXPECT_THAT(posted, HasSubstr(message)) << to;
    }
}

} // namespace

/*
 * Compiles whole class libraries from files in a scratch folder and checks which files are taken,
 * what is posted, and what state the runtime is left in. The tests write or link files below the
 * classes folder, call compileClasses, and then look at the posted text or at the compiled
 * methods. Broken sources must be reported without follow-on messages, and must leave memory,
 * locks and the compiler fit for the next compilation. Calls that enter the interpreter directly
 * are made with gLangMutex held.
 */
#include "foundation/files/paths.h"
#include "lang/compiler/scoped_value.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/settings.h"
#include "tests/lang/compiler/compiler_fixture.h"

#include <unistd.h>

namespace {

using LibraryDriver = CompilerTest;

void writeClasses(const std::string& name, std::string_view source)
{
    test::writeFile(test::scratchPath("classes/" + name), source);
}

// The target is stored as given, so a relative one counts from the folder that holds the link. A
// failed assertion here leaves only this helper, and the calling test goes on.
void link(const std::string& name, const char* target)
{
    ASSERT_EQ(symlink(target, test::scratchPath("classes/" + name).c_str()), 0);
}

TEST_F(LibraryDriver, CompilesTheSourceFilesOfEveryFolderOnce)
{
    // None of these may be taken, by reason of its name, its ending or its folder; the text in
    // them would not compile.
    for (const char* ignored : {".qz", "a.QZ", "a.qz.txt", "Help/a.qz", "qzide_other/a.qz", "linux/a.qz"})
        writeClasses(ignored, "not source");
    writeClasses("qzide_ours/a.qz", "Ours {}");
    writeClasses("deep/er/rich.qz.rtf", "{\\rtf1\\ansi Rich : Ours \\{\\par m \\{ ^2 \\} \\}}");
    writeClasses("b.qz", "+ Rich { m { ^1 } }");
    writeClasses("a.qz", "+ Rich { m { ^0 } }");
    // This link leads from deep back to the classes folder, so following it would take the same
    // files again and raise the count of 6 checked below. The dangling link lacks a source file's
    // ending and is passed over.
    link("deep/circle", "..");
    link("dangling", "nowhere");

    const ScopedValue ide(gIdeName, "ours");
    ASSERT_TRUE(compileClasses()) << posted;
    // Three definitions of m compete: ^2 in the class, ^0 in a.qz and ^1 in b.qz. The one in b.qz
    // must win although a.qz was written after it.
    EXPECT_EQ(methodNamed("Rich", "m")->selectors, o_one);
    EXPECT_THAT(posted, HasSubstr("\tcompiling dir: '" + bareLibraryFolder() + "'\n\tpass 1 done\n"));
    EXPECT_THAT(posted, testing::ContainsRegex("\tcompiled 6 files in [0-9.]+ seconds\ncompile done\n$"));
}

TEST_F(LibraryDriver, SkipsABodyWhateverBracketsItQuotes)
{
    // The closing brackets in the characters, the symbol, the string and the nested comments must
    // not end the body early, and the single slash in 1 / 2 must not start a comment.
    EXPECT_TRUE(compileClasses("One { m { $}; $\\}; '}\\''; \"}\\\"\"; /* } /* } */ */ 1 / 2 // }\n } }"
                               "Two : One {}"
                               + repeated("C% : Two {}", 1100)))
        << posted;
}

TEST_F(LibraryDriver, WhatCannotBeReadEndsTheFirstPass)
{
    EXPECT_FALSE(compileFolders({test::scratchPath("missing")}));
    EXPECT_THAT(posted, testing::EndsWith("open directory failed '" + test::scratchPath("missing") + "'\n"));

    writeClasses("test.qz", "");
    // Unlike the dangling link without an ending, this one is named as a source file, so failing
    // to open it ends the compilation.
    link("gone.qz", "nowhere");
    EXPECT_FALSE(compileClasses());
    EXPECT_THAT(posted, testing::EndsWith("/gone.qz' open failed\n"));
}

TEST_F(LibraryDriver, ReportsWhatIsWrongWithAFile)
{
    const std::string path = test::scratchPath("classes/test.qz");
    // Behind a token's text stands its number, which for a one-character token is its character
    // code: 59 for the semicolon and 40 for the bracket. A circle is reported at a class that
    // belongs to it, so One is named and not Zed, which only leads there. Errors inside a body
    // give the line within the whole file, not within the class.
    const std::pair<std::string, std::string> cases[] = {
        {"thing {}",
         "Expected class name.  got token: 'thing' 258\n   in file '/test.qz'\n   line 1 char 5:\n"},
        {"Thing : 3", "Expected superclass name.  got token: '3' 259\n"},
        {"Thing : Object;", "Expected {.  got token: ';' 59\n"},
        {"Thing[slot] (", "Expected ':' or {.  got token: '(' 40\n"},
        {"Nil {}", "duplicate Class found: 'Nil' \n" + path + "\n" + bareLibraryFolder() + "/bare.qz\n\n"},
        {"Thing : Missing {}", "Superclass 'Missing' of class 'Thing' is not defined in any file.\n" + path},
        {"Thing : Thing {}", "Class 'Thing' inherits from itself: Thing : Thing\n" + path},
        {"Zed : One {} One : Two {} Two : One {}", "Class 'One' inherits from itself: One : Two : One\n"},
        {"Thing {", "file '/test.qz' parse failed\nerror parsing\n"},
        {"Thing { m {" + std::string(50000, '('), "file '/test.qz' parse failed\n"},
        {"+ Nil {} Thing {}", "file '/test.qz' parse failed\n"},
        {"One {}\n\nTwo {\n m { oops\n } }", "   line 4 char 9:\n   m { oops•\n   } }\n"},
        {"One {}\n\n+ One {\n m { oops } }", "   line 4 char 9:\n   m { oops• } }\n"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_FALSE(compileClasses(source)) << message;
        EXPECT_THAT(posted, HasSubstr(message));
    }
}

// Neither the brackets that follow nor the second pass make it two.
TEST_F(LibraryDriver, ReportsABrokenBodyOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Thing { m { ( ] } } Fine {}", "opening bracket was a '(', but found a ']'\n"},
        {"+ Nil { m { 1 ) } } Fine {}", "opening bracket was a '{', but found a ')'\n"},
        {"Thing[slot)] {}", "opening bracket was a '[', but found a ')'\n"},
        {"Thing { m { \"open } }", "Open ended string ... started on line 1"},
        {"Thing { m { /* open } }", "Open ended comment ... started on line 1"},
    };
    for (const auto& [source, message] : cases) {
        EXPECT_FALSE(compileClasses(source)) << source;
        EXPECT_EQ(test::occurrences(posted, message), 1) << posted;
        EXPECT_LE(test::occurrences(posted, "Parse error"), 1) << posted;
        // These are the messages that other faulty files get; after a bracket or open-end message
        // they would report the same mistake again.
        EXPECT_THAT(posted, Not(HasSubstr("Expected"))) << posted;
        EXPECT_THAT(posted, Not(HasSubstr("parse failed"))) << posted;
    }
}

TEST_F(LibraryDriver, OneRunReportsEveryErrorAndNothingStarts)
{
    // Two does not parse, yet the undefined names in the classes before and after it must still
    // both be reported.
    EXPECT_FALSE(compileClasses("One { m { first } } Two { 2 } Three { m { third } } Fine {}"));
    EXPECT_THAT(posted, testing::ContainsRegex("'first' not defined.*parse failed.*'third' not defined"));

    const std::lock_guard lock(gLangMutex);
    runLibrary(getsym("run"));
    interpretCmdLine("1", "run");
    // Each of the two calls posts the refusal once and runs nothing.
    EXPECT_EQ(capture.take(), repeated("Library has not been compiled successfully.\n", 2));
    EXPECT_FALSE(gMainVMGlobals->canCallOS);
}

TEST_F(LibraryDriver, ARecompilationShutsDownAndStartsInOrder)
{
    const ScopedValue windows(gRuntimeHooks.closeAllGUIScreens, [] { post("closing\n"); });
    const char* source =
        "+ Object { say { _PostLine } } + Process { canCallOS { _CanCallOS } }"
        "+ Main { startup { if (this.canCallOS) { \"started\".say } } shutdown { \"ended\".say }"
        "run { interpreter.cmdLine.say } }";
    // The first compilation provides a running library, which the second must shut down. The
    // posted text is matched from its beginning, so it has to hold the second run alone: windows
    // close, shutdown runs, the classes compile, and startup comes last.
    ASSERT_TRUE(compileClasses(source)) << posted;
    ASSERT_TRUE(compileClasses(source)) << posted;
    EXPECT_THAT(posted,
                testing::MatchesRegex("closing\nended\ncompiling class library.*compile done\nstarted\n"));

    const std::lock_guard lock(gLangMutex);
    interpretCmdLine("some text", "run");
    EXPECT_EQ(capture.take(), "some text\n");
}

TEST_F(LibraryDriver, CompilingGivesAllItsMemoryBack)
{
    ASSERT_TRUE(compileClasses());
    // Taken after one good compilation, so that the loaded library is part of the baseline. Each
    // round reloads the same library after a failure, and whatever a failure kept would add up
    // over the 20 rounds.
    const size_t held = runtimePoolBytes();
    for (int round = 0; round < 20; ++round) {
        EXPECT_FALSE(compileClasses("Thing { m { (] } }"));
        ASSERT_TRUE(compileClasses());
        EXPECT_FALSE(compileLine("{: a, x <- (b"));
        EXPECT_EQ(kro_pool_compile->TotalFree(), 0u);
    }
    EXPECT_EQ(runtimePoolBytes(), held);
}

TEST_F(LibraryDriver, RunningOutOfMemoryLeavesTheCompilerUsable)
{
    ASSERT_TRUE(compileClasses());
    {
        // With the limit at what the pool already holds, it has no room to grow, and the large
        // body runs out of memory. The inner scope ends the limit before the next compilation.
        const ScopedValue limit(gRuntimePoolLimit, runtimePoolBytes());
        EXPECT_FALSE(compileClasses("Thing { m { {" + repeated("a.foo", 50000, ";") + "} } }"));
        EXPECT_THAT(posted, HasSubstr("• ERROR: Out of memory!\n"));
    }
    // Running out of memory abandons the work midway, and a lock kept from then on would shut out
    // the other threads.
    EXPECT_FALSE(gLangMutex.heldByThisThread());
    ASSERT_TRUE(compileClasses()) << posted;
    EXPECT_EQ(codeOf(compileLine("1")), (Bytes{100, 242}));
}

TEST_F(LibraryDriver, TheUsersExtensionFolderIsCompiledToo)
{
    // HOME has to be set before the extension folder is asked for, so that the folder lies in the
    // scratch area. The undefined name serves as proof: the error can name Mine.qz only if that
    // file was compiled.
    setenv("HOME", test::scratchPath("home").c_str(), 1);
    test::writeFile(qz_GetUserExtensionDirectory() + "/Mine.qz", "Mine { m { oops } }");
    EXPECT_FALSE(compileLibrary());
    EXPECT_THAT(capture.take(), HasSubstr("Variable 'oops' not defined.\n   in file '"
                                          + qz_GetUserExtensionDirectory() + "/Mine.qz'"));
}

} // namespace

// Runs the compiler on a class library that holds only what the runtime needs, and what a test adds.
#pragma once

#include "lang/compiler/command_line.h"
#include "lang/compiler/library_driver.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/vm_globals.h"
#include "tests/lang/runtime/post_capture.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<int>;
using testing::HasSubstr;
using testing::Not;

inline std::string bareLibraryFolder()
{
    return test::sourcePath("tests/lang/compiler/fixtures/bare");
}

// `count` copies of a text, in which each `%` is the copy's number.
inline std::string repeated(std::string_view pattern, int count, std::string_view separator = "")
{
    // Separators go between the copies, not behind the last: `v%`, 3 and `,` give `v0,v1,v2`.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i > 0 ? separator : "";
        for (const char c : pattern)
            text += c == '%' ? std::to_string(i) : std::string(1, c);
    }
    return text;
}

inline Bytes codeOf(const KroBlock* def)
{
    // A null definition, from a text that was refused, gives empty code, so a test can compare
    // without checking first.
    const std::span<uint8_t> code = def ? elementsOrNone<uint8_t>(def->code) : std::span<uint8_t>();
    return {code.begin(), code.end()};
}

// `index` counts the slots of the whole table, which holds the selectors of sends too: after one
// `a.foo` a function can lie at 1. The caller must name a slot that holds a function.
inline KroBlock* innerFunction(const KroBlock* def, int index = 0)
{
    return def->selectors.asObject()->slots()[index].asObject<KroBlock>();
}

inline KroClass* classNamed(std::string_view name)
{
    return getsym(name)->classobj;
}

inline KroMethod* methodNamed(std::string_view className, std::string_view selector)
{
    return classFindDirectMethod(classNamed(className), getsym(selector));
}

class CompilerTest : public testing::Test {
protected:
    CompilerTest()
    {
        kro_init_mem_pools();
        initPostBuffer();
        schedInit();
    }

    ~CompilerTest() override
    {
        // The library goes before the scheduler, the reverse of setting up. `capture` is a member
        // and so still exists while this body runs.
        shutdownLibrary();
        schedCleanup();
    }

    // These leave what they posted in `posted`.

    bool compileFolders(const std::vector<std::string>& folders)
    {
        const bool started = compileLibraryFrom(folders);
        posted = capture.take();
        return started;
    }

    // Messages call the file "/test.qz".
    bool compileClasses(std::string_view source = "")
    {
        // Overwrites the source of an earlier call. The bare library is compiled along with it, so
        // `source` needs just the classes that a test adds.
        test::writeFile(test::scratchPath("classes/test.qz"), source);
        return compileFolders({test::scratchPath("classes"), bareLibraryFolder()});
    }

    // Returns null when the text is refused. `posted` is replaced on each call, so read it before
    // compiling the next line.
    KroBlock* compileLine(std::string_view text)
    {
        const std::lock_guard lock(gLangMutex);
        KroBlock* def = compileCommandLine(gMainVMGlobals, text);
        posted = capture.take();
        return def;
    }

    PostCapture capture;
    std::string posted;
};

class CommandLineTest : public CompilerTest {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so tests can count on Ref and
    // Thing.
    void SetUp() override { ASSERT_TRUE(compileClasses("Ref {} Thing {}")) << posted; }
};

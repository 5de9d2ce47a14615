// A fixture with the real class library compiled and running.
#pragma once

#include "lang/compiler/library_driver.h"
#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/memory/rooted.h"
#include "tests/lang/runtime/post_capture.h"

#include <gtest/gtest.h>

// Compiles the class library afresh for each test and shuts the language down afterwards. Posting
// is captured before the compilation, so a failure can show its text, and SetUp then discards that
// text so that posted() returns just what the test itself causes.
class RunningLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        initLanguage();
        mPosted.emplace();
        ASSERT_TRUE(compileLibrary()) << posted();
        posted();
    }
    void TearDown() override { finiLanguage(); }

    std::string posted() { return mPosted->take(); }

    // Under the language lock.
    static Rooted evaluate(std::string_view code) { return Rooted(LanguageEntry(g).send(code, "interpret")); }

    static constexpr VMGlobals* g = gMainVMGlobals;

private:
    std::optional<PostCapture> mPosted;
};

// The running library, with the test's thread as the main thread.
#pragma once

#include "lang/runtime/interpreter/main_thread_queue.h"
#include "tests/lang/runtime/running_library.h"
#include "tests/support/wait.h"

#include <gmock/gmock.h>

class DeviceTest : public RunningLibrary {
protected:
    // The answer as text, or the code of the primitive that failed.
    static std::string ask(const std::string& code)
    {
        std::string answer;
        enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry&) {
            const Rooted text =
                evaluate("try { " + code + " } { |error| error.code ? error.message }.asString");
            answer = text ? text.object()->text() : "no answer";
        });
        return answer;
    }

    template <class Condition>
    [[nodiscard]] static bool runUntil(Condition condition, double seconds = test::patienceSeconds)
    {
        return test::waitUntil(
            [&] {
                runDeferredOperations();
                return condition();
            },
            seconds);
    }

    // Runs the main loop until the code gives that answer.
    testing::AssertionResult becomes(const std::string& code, const std::string& expected,
                                     double seconds = test::patienceSeconds)
    {
        if (runUntil([&] { return ask(code) == expected; }, seconds))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << code << " is " << ask(code) << "\n" << posted();
    }

    static void expectAnswers(std::initializer_list<std::pair<std::string, std::string>> cases)
    {
        for (const auto& [code, expected] : cases)
            EXPECT_EQ(ask(code), expected) << code;
    }
};

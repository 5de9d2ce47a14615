// A fixture with the whole application running in this process, off screen unless the test has a display.
#pragma once

#include "tests/lang/runtime/post_capture.h"
#include "tests/support/wait.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

class RunningApplication : public testing::Test {
protected:
    // Every test gets a freshly compiled library.
    void SetUp() override;
    void TearDown() override;

    // Runs code as the editor does. Answers all that was posted since the last call, which ends with the
    // code's value, without the final line break.
    std::string evaluate(std::string_view code);

    // The same for code that a thread other than the main one runs: it may not touch windows.
    std::string evaluateWithoutOS(std::string_view code);

    // The result code of the primitive that fails in the code, or 0.
    int failureOf(std::string_view code);

    // What was posted since the last call, or since `evaluate`.
    std::string posted();

    // Does the work that waits: deferred operations and Qt's events.
    static void settle();

    // Runs the event loop, and so the controller's timers, until the condition holds. False if it never did.
    [[nodiscard]] static bool runUntil(const std::function<bool()>& condition);

private:
    std::optional<PostCapture> mPosted;
};

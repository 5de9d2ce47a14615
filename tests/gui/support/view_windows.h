// A fixture for tests that open the language's windows.
#pragma once

#include "gui/windows/window/view_window.h"
#include "tests/app/support/running_application.h"

class ViewWindows : public RunningApplication {
protected:
    // Runs code, which must post nothing, and the work that it defers.
    void run(std::string_view code)
    {
        EXPECT_EQ(evaluate(std::string(code) + "; nil"), "nil") << code;
        settle();
    }

    // Waits until the code has that value.
    [[nodiscard]] bool becomes(std::string_view code, std::string_view answer)
    {
        return runUntil([&] { return evaluate(code) == answer; });
    }

    // The open windows count from the oldest.
    static ViewWindow& window(size_t index = 0) { return *liveNatives<ViewWindow>().at(index); }
};

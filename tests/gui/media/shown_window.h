// A fixture with a window on show in the language's variable `w`.
#pragma once

#include "gui/windows/host/host_widget.h"
#include "gui/windows/window/view_window.h"
#include "tests/app/support/running_application.h"

class ShownWindow : public RunningApplication {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningApplication::SetUp());
        run("w = QZWindow.new.front");
    }

    // The nil at the end replaces the code's own answer, so any other reply was posted or is an
    // error.
    void run(const std::string& code)
    {
        EXPECT_EQ(evaluate(code + "; nil"), "nil") << code;
        settle();
    }

    // The newest window's host; at least one window must be open.
    static HostWidget& host() { return liveNatives<ViewWindow>().back()->host(); }
    // Paints the host anew for each pixel.
    static QColor colorAt(int x, int y) { return host().grab().toImage().pixelColor(x, y); }
};

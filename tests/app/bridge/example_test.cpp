/*
 * Runs the built program on an example view and works it from outside with keys and mouse clicks.
 * The window's title is the only evidence the test reads, so a changed number there shows that a
 * click went through the control to language code.
 */
#include "tests/app/support/real_program.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

void clickInActiveWindow(int x, int y)
{
    // In xdotool %1 stands for the window that getactivewindow has just found, so x and y count
    // from that window's corner.
    xdotool({"getactivewindow", "mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click",
             "1"});
}

} // namespace

// The example shows the slider's value in its title, by way of language code.
TEST(BridgeExample, TheSliderAndTheButtonReachLanguageCode)
{
    Process program({binPath("quzari"), sourcePath("examples/views/bridge.qz")});
    ASSERT_TRUE(activateWindow("^bridge.qz")) << program.output();
    pressKeys("ctrl+a");
    pressKeys("shift+Return");
    ASSERT_TRUE(activateWindow("^Pitch 60"));

    // The title has to go from 60 to 72 before the button brings back 60, so the last check can't
    // pass on the starting title.
    clickInActiveWindow(285, 35);
    ASSERT_TRUE(activateWindow("^Pitch 72"));
    clickInActiveWindow(160, 90);
    ASSERT_TRUE(activateWindow("^Pitch 60"));
    EXPECT_EQ(program.stop(SIGTERM).status, 0) << program.output();
}

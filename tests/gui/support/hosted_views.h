// A fixture for views. The language's variable `t` holds a top view of 400 by 300, whose host is an image:
//
//     run("v = QZUserView(t, Rect(10, 10, 50, 50)).mouseDownAction_ { |view, x| x.postln }");
//     click({15, 20});
//     EXPECT_EQ(posted(), "5\n");
#pragma once

#include "tests/app/support/running_application.h"
#include "tests/gui/support/image_host.h"

class HostedViews : public RunningApplication {
protected:
    void SetUp() override;

    // Runs code, which must post nothing.
    void run(std::string_view code);

    // The left button. A drag presses at the first point and releases at the last.
    void click(QZPoint where, int modifiers = 0) { drag({where}, modifiers); }
    void drag(std::initializer_list<QZPoint> points, int modifiers = 0);
    // A key's press and release.
    void type(char16_t unicode, int modifiers = 0);

    // Draws the views, and answers one pixel as 0xRRGGBBAA.
    uint32_t pixelAt(int x, int y) { return pixelOf(host.render(), x, y); }
    static uint32_t pixelOf(const Bitmap& picture, int x, int y);

    ImageHost host;
};

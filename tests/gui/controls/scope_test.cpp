/*
 * Checks that two scopes draw what a running sound server writes into their buffers, by waiting
 * until a pixel in a fixed column takes the colour of the line.
 */
#include "lang/io/synthesis/internal_server.h"
#include "tests/gui/controls/controls_fixture.h"

namespace {

// The first scope's middle lies at y = 51, and the second's at 151.
class Scope : public Control {
protected:
    // The views go first, while the server whose buffers they show is still there.
    void TearDown() override
    {
        Control::TearDown();
        finishInternalServers();
    }

    bool waitForLine(uint32_t color, int y)
    {
        return runUntil([&] { return pixelAt(50, y) == color; });
    }
};

TEST_F(Scope, EveryScopeFollowsTheBufferThatItIsGiven)
{
    run(R"(v = QZScope(t, Rect(0, 0, 102, 102)); w = QZScope(t, Rect(0, 100, 102, 102)).colors_([Color.red]))");
    EXPECT_EQ(pixelAt(50, 51), black);

    // A sine of frequency 0 plus the level gives a flat line: 0.5 lies 25 pixels above the middle,
    // at 26 and 126.
    evaluate(R"(Server.default.options.device = "null"; Server.default.boot;
                a = Buffer(400); b = Buffer(400); v.buffer = a; w.buffer = a;
                s = { |level = 0.5| Record.ar(a, Sine.ar(0) + level) }.play)");
    EXPECT_TRUE(waitForLine(yellow, 26));
    EXPECT_TRUE(waitForLine(red, 126));

    host.damage.clear();
    evaluate("s.set(\\level, -0.5)");
    EXPECT_TRUE(runUntil([&] { return host.damage.size() >= 2; }));
    EXPECT_TRUE(waitForLine(yellow, 76));
    EXPECT_TRUE(waitForLine(red, 176));

    evaluate("s.free; v.buffer = b");
    EXPECT_TRUE(waitForLine(yellow, 51));
    evaluate("w.buffer = b"); // which has not changed since the other copied it
    EXPECT_EQ(pixelAt(50, 151), red);

    set("bufnum", "-1");
    EXPECT_EQ(pixelAt(50, 51), clear);
}

} // namespace

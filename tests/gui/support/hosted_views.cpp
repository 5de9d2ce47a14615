/*
 * Gives the tests a top view that is drawn into an image, and turns their clicks, drags and keys
 * into direct calls on its host. SetUp() attaches the top view before any input or drawing can
 * happen.
 */
#include "tests/gui/support/hosted_views.h"

#include "gui/views/tree/top_view.h"

#include <cmath>

void HostedViews::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(RunningApplication::SetUp());
    run("t = QZTopView(nil, Rect(0, 0, 400, 300))");
    ASSERT_EQ(liveNatives<QZTopView>().size(), 1u);
    host.setQZTopView(liveNatives<QZTopView>().front());
}

void HostedViews::run(std::string_view code)
{
    EXPECT_EQ(evaluate(std::string(code) + "; nil"), "nil") << code;
}

void HostedViews::drag(std::initializer_list<QZPoint> points, int modifiers)
{
    const auto eventAt = [modifiers](QZPoint where, float pressure) {
        return MouseEvent{
            .where = where, .modifiers = modifiers, .clickCount = 1, .tablet{.pressure = pressure}};
    };
    const std::span<const QZPoint> path = points;
    // The path must have at least one point. A click is a path of just one: a press and a release
    // at the same place, with no move between.
    host.mouseDown(eventAt(path.front(), 1));
    for (QZPoint point : path.subspan(1))
        host.mouseDragged(eventAt(point, 1));
    host.mouseUp(eventAt(path.back(), 0));
}

void HostedViews::type(char16_t unicode, int modifiers)
{
    host.keyDown({.unicode = unicode, .modifiers = modifiers});
    host.keyUp({.unicode = unicode, .modifiers = modifiers});
}

uint32_t HostedViews::pixelOf(const Bitmap& picture, int x, int y)
{
    const QZColor color = picture.colorAt(x, y);
    uint32_t pixel = 0;
    // Red ends up in the highest byte: the components 1, 0, 0, 1 give 0xFF0000FF.
    for (float component : {color.red, color.green, color.blue, color.alpha})
        pixel = pixel << 8 | uint32_t(std::lround(component * 255));
    return pixel;
}

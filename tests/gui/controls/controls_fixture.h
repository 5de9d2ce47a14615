// A fixture for one control, which the language's variable `v` holds.
#pragma once

#include "gui/views/drawing/rectangles.h"
#include "tests/gui/support/hosted_views.h"

class Control : public HostedViews {
protected:
    static constexpr uint32_t clear = 0, black = 0x000000FF, red = 0xFF0000FF, green = 0x00FF00FF,
                              blue = 0x0000FFFF, yellow = 0xFFFF00FF;

    // Its action posts its value.
    void make(const std::string& viewClass, const std::string& bounds)
    {
        run("v !? (_.remove); v = " + viewClass + "(t, Rect(" + bounds + ")).action_ { v.value.postln }");
    }

    // Each answers the primitive's answer, or the code with which it fails.
    std::string set(const std::string& name, const std::string& value)
    {
        return evaluate("try { v.setProperty('" + name + "', " + value + ") } { |error| error.code }");
    }
    std::string get(const std::string& name, const std::string& target = "nil")
    {
        return evaluate("v.getProperty('" + name + "', " + target + ")");
    }

    // A property is set, and gives an answer; afterwards an expression has a value.
    struct Setting {
        std::string name, value, answer, expression = "nil", result = "nil";
    };
    void expectSettings(std::initializer_list<Setting> settings)
    {
        for (const Setting& setting : settings) {
            SCOPED_TRACE(setting.name + " " + setting.value);
            EXPECT_EQ(set(setting.name, setting.value), setting.answer);
            EXPECT_EQ(evaluate(setting.expression), setting.result);
        }
    }

    // The smallest rectangle around the pixels of that colour.
    QZRect extentOf(uint32_t color)
    {
        const Bitmap& picture = host.render();
        QZRect extent;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (pixelOf(picture, x, y) == color)
                    extent = QZRectUnion(extent, {float(x), float(y), 1, 1});
            }
        }
        return extent;
    }
};

inline void PrintTo(const QZRect& rect, std::ostream* out)
{
    *out << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height;
}

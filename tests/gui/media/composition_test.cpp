/*
 * Loads a QML composition into a view and checks, through script code, how values go in and come
 * out. Properties of the root that can be written serve as inputs and the readonly ones as
 * outputs, so each expected output can be worked out from the bindings in the QML text. SetUp
 * makes the view that the scripts call c; load must come before a test sets an input. Drawing lags
 * behind the calls, so colours are awaited with runUntil, while inputs and outputs are read at
 * once.
 */
#include "tests/gui/media/shown_window.h"
#include "tests/support/files.h"

namespace {

// The image covers just the top left 10 by 10, so a test finds the image at (5, 5) and the tint at
// (45, 45).
constexpr std::string_view composition = R"(import QtQuick
Rectangle {
    property real level: 1
    property color tint: "black"
    property string label
    property var anything
    readonly property real doubled: level * 2
    readonly property int length: label.length
    readonly property bool isLoud: level > 2
    readonly property var summary: ({ count: 3, inner: { label: label } })
    readonly property real age: time
    color: tint
    Image { width: 10; height: 10; source: images.anything ?? "" }
})";

} // namespace

class CompositionView : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        run("c = QZQuartzComposerView(w, Rect(0, 0, 50, 50))");
    }

    int load(std::string_view text = composition)
    {
        // Each load writes to the same path, and 0 is the answer when the path is taken without
        // failure.
        test::writeFile(test::scratchPath("composition.qml"), text);
        return failureOf("c.path = \"" + test::scratchPath("composition.qml") + "\"");
    }
};

TEST_F(CompositionView, ComputesItsOutputsAndItsPictureFromItsInputs)
{
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(evaluate("c.inputKeys.join(\" \")"), "level tint label anything");
    EXPECT_EQ(evaluate("c.outputKeys.join(\" \")"), "doubled length isLoud summary age");

    // A level of 2.25 doubles to 4.5 and is above 2. The label has five characters but seven bytes
    // in UTF-8, so a length of 5 shows that it arrives as text. As level is an input, asking for
    // it as an output gives nil.
    run("c.setInput(\\level, 2.25).setInput(\\tint, Color.red).setInput(\\label, \"größe\")");
    EXPECT_EQ(evaluate("[\\doubled, \\length, \\isLoud, \\level].collect(c.output(_))"),
              "[4.5, 5, true, nil]");
    EXPECT_EQ(evaluate("c.input(\\tint)"), "Color(1, 0, 0, 1)");
    EXPECT_EQ(
        evaluate("d = c.output(\\summary); [d.size, d[\\count].class, d[\\inner][\\label] == \"größe\"]"),
        "[2, class Integer, true]");
    EXPECT_TRUE(runUntil([&] { return colorAt(45, 45) == Qt::red; }));
}

TEST_F(CompositionView, TakesStructuresAndImages)
{
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(
        evaluate(
            "c.setInput(\\anything, IdentityDictionary.new.put(\\a, Color.blue)).input(\\anything)[\\a]"),
        "Color(0, 0, 1, 1)");
    EXPECT_EQ(evaluate("c.setInput(\\anything, [1, [true]]).input(\\anything)"), "nil");
    for (const auto& [name, color] : {std::pair{"green", Qt::green}, {"blue", Qt::blue}}) {
        run("c.setInput(\\anything, QZImage.filled(3, 2, Color." + std::string(name) + "))");
        ASSERT_TRUE(runUntil([expected = color] { return colorAt(5, 5) == expected; })) << name;
    }
    EXPECT_EQ(evaluate("i = c.input(\\anything); [i.width, i.colorAt(2, 1)]"), "[3, Color(0, 0, 1, 1)]");
}

TEST_F(CompositionView, ItsTimeRunsOnlyBetweenStartAndStop)
{
    EXPECT_EQ(failureOf("c.start"), 5000);
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(evaluate("c.maxFrameRate_(30).start.output(\\age)"), "0");
    EXPECT_TRUE(runUntil([&] { return evaluate("c.output(\\age) > 0.05") == "true"; }));
    // The wait goes through the event loop, so a clock that still ran would have time to move past
    // x.
    run("x = c.stop.output(\\age); y = false; { y = true }.defer(0.1)");
    EXPECT_TRUE(runUntil([&] { return evaluate("y") == "true"; }));
    EXPECT_EQ(evaluate("c.output(\\age) == x"), "true");
}

TEST_F(CompositionView, BadFilesAndValuesChangeNothing)
{
    ASSERT_EQ(load(), 0);
    for (const char* text : {"no composition", "import QtQml\nQtObject { property int level }", ""})
        EXPECT_EQ(load(text), 5000) << text;
    // The array x is put into itself, so a conversion that simply followed its elements would
    // never end.
    const std::pair<const char*, int> cases[] = {
        {"c.setInput(\\doubled, 1)", 5000},
        {"c.setInput(\\level, Color.red)", 5000},
        {"c.setInput(\"level\", 1)", 5002},
        {"c.setProperty(\\setInputValue, [\\level])", 5002},
        {"c.setInput(\\label, \"\")", 5002},
        {"c.setInput(\\anything, [1, nil])", 5002},
        {"x = [0, 0]; c.setInput(\\anything, x.put(0, x).put(1, x))", 5002},
        {"c.setInput(\\anything, IdentityDictionary.new.put(1, 2))", 5002},
    };
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    // The level is still 1 after all the failures, hence 2.
    EXPECT_EQ(evaluate("c.output(\\doubled)"), "2");
}

// Documents and menu items as the language drives them, and the keys of the menus.
#include "app/editor/commands.h"
#include "gui/windows/menus/main_menu.h"
#include "tests/app/support/editor_fixture.h"
#include "tests/support/files.h"

#include <QMap>
#include <QMenu>
#include <QMenuBar>

using TextWindow = EditorFixture;
using MenuItems = EditorFixture;
using MainMenu = EditorFixture;

TEST_F(TextWindow, RangesAreCutToTheText)
{
    // The text has five characters, 0 to 4, and the calls treat bounds differently. In select, -5
    // becomes 0 with the length 3 kept, and a length of -1 takes the line around the place. In
    // replaceRange, place 5 moves back before the d, and a length of -1 spares the d when counted
    // from 0 but reaches the end when counted from 1.
    const struct {
        const char *code, *marked;
    } cases[] = {
        {"d.select(-5, 3)", "<ab\n>cd"},
        {"d.select(9, 2147483647)", "ab\ncd|"},
        {"d.select(1, -1)", "<ab\n>cd"},
        {"d.select(3, 1).selectedText = \"é\"", "ab\né|d"},
        {"d.replaceRange(\"x\", 5, 0)", "|ab\ncxd"},
        {"d.replaceRange(\"x\", 1, -1)", "|ax"},
        {"d.replaceRange(\"x\", 0, -1)", "x|d"},
        {"d.editable_(nil).replaceRange(\"x\", -1, 2)", "x|"},
        {"d.text = d.textInRange(100, 2147483647) ++ d.textInRange(-3, 1) ++ d.textInRange(1, -1)", "da|"},
        {"d.editable_(false).text = \"x\"", "|ab\ncd"},
    };
    // The loop never makes d editable again, so the case that locks it stands last.
    for (const auto& [code, marked] : cases) {
        setMarkedText("|ab\ncd");
        EXPECT_EQ(failureOf(code), 0) << code;
        EXPECT_EQ(markedText(), marked) << code;
    }
}

TEST_F(TextWindow, WrongCallsFailWithTheirCodes)
{
    // Code 0 means that the call succeeded: nil as a colour passes for a range where red fails.
    // Values of the wrong type, such as 1.5 for a line number, give 5002, and a frozen Rect gives
    // 5005.
    const std::pair<const char*, int> cases[] = {
        {"d.setColor(Color.red, 0, 1)", 5000},
        {"d.setColor(nil, 0, 1)", 0},
        {"d.setColor(Color(1, 1, 1, nil))", 5002},
        {"d.setFont(QZFont(\"No Such Font\"))", 5000},
        {"d.setFont(QZFont(\\Times))", 5002},
        {"d.prBounds(Point.new)", 5002},
        {"d.prBounds(Rect.new.deepFreeze)", 5005},
        {"d.selectLine(1.5)", 5002},
        {"d.copy.prBindAt(2)", 5000},
        {"d.copy.instVarPut(0, 7).text", 5000},
        {"CocoaDocument.open(\"\")", 5000},
        {"CocoaDocument(\"title\", 3)", 5002},
    };
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    // These two answer nil instead of failing; binding at 1 is accepted where 2 above is not.
    EXPECT_EQ(evaluate("[d.textInRange(0, 1), d.copy.prBindAt(1)]"), "[nil, nil]");
    EXPECT_EQ(evaluateWithoutOS("try { CocoaDocument.postColor = Color.black; d.text } { |e| e.code }"),
              "5009");

    // The copy e refers to the same document, so once d has closed, a call on e must fail rather
    // than reach a window that is gone.
    evaluate("e = d.copy; d.close");
    settle();
    EXPECT_EQ(failureOf("e.text"), 5000);
}

TEST_F(TextWindow, KeepsWhatIsSet)
{
    // Qt reads "[*]" in a window title as the place of its modified mark, so it must be kept from
    // being swallowed. The font's range of 5 from index 2 runs past the end of "abc".
    evaluate(R"(d.title_("a [*] b").background_(Color(0.25, 0.5, 1)).alwaysOnTop_(true);
                d.text_("abc").setColor(Color.red, 1, 1).setFont(QZFont("Times-Bold", 20), 2, 5);
                d.bounds = Rect(40, 50, 400, 300))");
    settle();
    // The colour comes back with its opacity of 1 filled in.
    EXPECT_EQ(evaluate("[d.title, d.path, d.background, d.alwaysOnTop, d.isEdited, d.bounds]"),
              "[a [*] b, nil, Color(0.25, 0.5, 1, 1), true, true, Rect(40, 50, 400, 300)]");
    EXPECT_EQ(formatAt(view(), 1).foreground().color(), Qt::red);
    // The colour covers index 1 alone, so its neighbour stays as it was.
    EXPECT_NE(formatAt(view(), 2).foreground().color(), Qt::red);
    EXPECT_EQ(formatAt(view(), 2).fontWeight(), QFont::Bold);
}

TEST_F(TextWindow, OpensFilesAndRendersPagesAtTheNextTick)
{
    test::writeFile(test::scratchPath("page.html"),
                    "<p>(<u>one </u>) [<u>two</u>] <a href='x'>three</a></p>");
    const std::string open = "CocoaDocument.open(\"" + test::scratchPath("page.html") + "\")";
    // Right after opening, the text is still empty; settle() lets the page be rendered.
    EXPECT_EQ(evaluate("p = " + open + "; p.text"), "");
    settle();
    // Opening the same path again gives the same object, and rendering does not count as an edit.
    EXPECT_EQ(evaluate("[p.title, p.isEdited, p === " + open + "]"), "[page.html, false, true]");
    // The text reads "(one ) [two] three". The selection drops the underlined blank behind "one",
    // and takes in square brackets, which are not underlined, but not round ones.
    EXPECT_EQ(evaluate("[p.selectUnderlined(1), p.selectedText, p.selectUnderlined(9), p.selectedText]"),
              "[true, one, true, [two]]");
    // Index 4 is that blank, -1 lies outside the text, and the link starts at 13.
    EXPECT_EQ(evaluate("[p.selectUnderlined(4), p.selectUnderlined(-1), p.hasLinkAt(9), p.hasLinkAt(13)]"),
              "[false, false, false, true]");
    // The message names the path with its ".." already resolved.
    EXPECT_EQ(evaluate("try { CocoaDocument.open(\"/no/../such.html\") } { |e| e.code }"),
              "Can't open Document '/such.html'\n5000");
}

TEST_F(TextWindow, TellsOfItsFocus)
{
    // The new document comes to the front, which sends d to the back.
    evaluate("d.toFrontAction = { 'front'.postln }; d.toBackAction = { 'back'.postln }; CocoaDocument.new");
    // The window system changes the active window in its own time, so the test waits for it.
    ASSERT_TRUE(runUntil([&] { return !document().isActiveWindow(); }));
    document().bringToFront();
    ASSERT_TRUE(runUntil([&] { return document().isActiveWindow(); }));
    EXPECT_EQ(posted(), "back\nfront\n");
}

TEST_F(MenuItems, GoWhereTheyAreToldInEveryBar)
{
    // The menu with index -3 comes first in the bar. Its items grow from "b" to "b c" (100 means
    // the end), then "a b c", and the separator at 1 gives "a - b c".
    evaluate(R"(m = CocoaMenuItem.submenu("Set", index: -3);
                CocoaMenuItem(m, "b"); CocoaMenuItem(m, "c", index: 100); CocoaMenuItem(m, "a", index: 0);
                CocoaMenuItem.separator(m, 1); i = CocoaMenuItem(\Help, "Mine"))");
    QStringList titles;
    for (const QAction* item : document().menuBar()->actions().front()->menu()->actions())
        titles += item->isSeparator() ? "-" : item->text();
    EXPECT_EQ(titles.join(' '), "a - b c");
    EXPECT_EQ(findTopMenu("Help")->actions().back()->text(), "Mine");

    // Neither the symbol of the File menu nor a plain item is accepted as a parent, and a second
    // removal fails.
    EXPECT_EQ(failureOf("CocoaMenuItem(\\File, \"x\")"), 5002);
    EXPECT_EQ(failureOf("CocoaMenuItem(i, \"x\")"), 5002);
    EXPECT_EQ(failureOf("m.remove.prRemove"), 5000);
    EXPECT_EQ(document().menuBar()->actions().front()->text(), "&File");
    // The removal is asked for without the window system, so it shows in the bars after settle().
    evaluateWithoutOS("i.remove");
    settle();
    EXPECT_FALSE(findMenuItem("Mine"));
}

TEST_F(MenuItems, CallTheirObjectUntilARecompilation)
{
    // "Once" removes itself while its own action is running.
    evaluate(R"(CocoaMenuItem(\Help, "Go", { 'go'.postln }).setKey("K", true).isChecked = true;
                CocoaMenuItem(\Help, "Once", _.remove);
                CocoaMenuItem.prBlank.copy.action_({ 'old'.postln }).prMake(\Help, nil, "Left over"))");
    choose("Go");
    choose("Once");
    choose("Left over");
    EXPECT_EQ(posted(), "go\nold\n");
    EXPECT_TRUE(findMenuItem("Go")->isChecked());
    EXPECT_EQ(findMenuItem("Go")->shortcut(), QKeySequence("Ctrl+Alt+Shift+K"));
    EXPECT_FALSE(findMenuItem("Once"));

    choose("Recompile Library");
    // Throws away what the recompilation posted, so that the last check sees the final choice
    // alone.
    posted();
    EXPECT_FALSE(findMenuItem("Go"));
    // "Left over" was made through prMake on a copy; chosen after the recompilation, it must no
    // longer run its old function.
    choose("Left over");
    EXPECT_EQ(posted(), "");
}

namespace {

// Each key of the menus, with the titles of the items that it chooses.
void collectKeys(const QMenu& menu, QMap<QString, QStringList>& keys)
{
    for (const QAction* item : menu.actions()) {
        // Items without a key are left out, or they would gather under one empty key and look like
        // a clash.
        if (!item->shortcut().isEmpty())
            keys[item->shortcut().toString()] += item->text().remove('&');
        if (item->menu())
            collectKeys(*item->menu(), keys);
    }
}

} // namespace

TEST_F(MainMenu, EachKeyChoosesOneItem)
{
    QMap<QString, QStringList> keys;
    collectKeys(mainMenu(), keys);
    // Two titles under one key would make the shortcut ambiguous, and Qt would then trigger
    // neither item.
    for (const auto& [key, titles] : keys.asKeyValueRange())
        EXPECT_EQ(titles.size(), 1) << key.toStdString() << ": " << titles.join(", ").toStdString();

    const std::pair<const char*, const char*> fixed[] = {
        {"Run", "F5"},
        {"Stop", "F6"},
        {"Hard Stop", "Shift+F6"},
        {"Recompile Library", "F7"},
        {"Help for Selection", "F1"},
        {"Open Class Code", "F12"},
        {"Implementations", "F2"},
        {"References", "Shift+F2"},
        {"Colour Syntax", "F9"},
        {"Comment", "Ctrl+/"},
        {"Uncomment", "Ctrl+Shift+/"},
        {"Shift Right", "Ctrl+]"},
        {"Shift Left", "Ctrl+["},
        {"Balance Brackets", "Ctrl+M"},
        {"Go to Line...", "Ctrl+L"},
        {"Advanced Find...", "Ctrl+Shift+F"},
        {"Complete Word", "Ctrl+Space"},
    };
    for (const auto& [title, key] : fixed) {
        const QAction* item = findMenuItem(title);
        // Stops here when an item is missing, since the next line reads through the pointer.
        ASSERT_TRUE(item) << title;
        EXPECT_EQ(item->shortcut(), QKeySequence(key)) << title;
    }
}

#include "app/formats/syntax_colors.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "tests/app/formats/documents.h"

#include <QTextEdit>

namespace {

class SyntaxColors : public FormatTest {
protected:
    SyntaxColors()
    {
        synColNumber = {1, 0, 1, 1};
        view.setDocument(&text);
    }

    // A letter for each character: Class, string, symbol (y), comment (/), number, a dot for other text.
    std::string shownColors() const
    {
        const std::pair<QZColor, char> letters[] = {{synColClass, 'C'},  {synColString, 's'},
                                                    {synColSymbol, 'y'}, {synColComment, '/'},
                                                    {synColNumber, 'n'}, {synColText, '.'}};
        std::string shown(text.characterCount() - 1, ' ');
        for (const TextRun& run : runsOf(text)) {
            for (const auto& [color, letter] : letters) {
                if (run.format.foreground() == QBrush(toQt(color)))
                    shown.replace(run.start, run.end - run.start, run.end - run.start, letter);
            }
        }
        return shown;
    }

    QTextEdit view;
};

TEST_F(SyntaxColors, ColoursEachKindOfToken)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Abc _P this thisx Key: nil", "CCC.CC.CCCC............CCC"},
        {"{\n |a| |b| c |d|", ". .CCC.CCC......"},
        {R"(\a1 \1 'a\'b' 'c\\' X)", "yyy..nnyyyyyy.yyyyy.C"},
        {R"("a\"b" "a\\b" "\\" X)", "ssssss.ssssss.ssss.C"},
        {"/* /* */ */ X / 1// c\nX", "///////////.C...n//// C"},
        {R"($" $\' X)", ".......C"},
        {"-1.5.abs", "nnnn...."},
        {"a -1,(- 2) - 3", "...n..nnn....n"},
        {"X \"open Y", "C........"},
        {"X /* open Y", "C.........."},
        {"{ |open Y", "........."},
    };
    for (const auto& [code, expected] : cases) {
        text.setPlainText(code);
        SyntaxColorize(view);
        EXPECT_EQ(shownColors(), expected) << code;
    }
}

TEST_F(SyntaxColors, ColoursASelectionInOneUndoStep)
{
    text.setPlainText("A B \"cut here\" C");
    view.setTextCursor(cursorOver(text, 2, 8));
    SyntaxColorize(view);
    EXPECT_EQ(shownColors(), "  C.....        ");

    text.undo();
    view.setReadOnly(true);
    SyntaxColorize(view);
    EXPECT_EQ(shownColors(), std::string(16, ' '));
}

} // namespace

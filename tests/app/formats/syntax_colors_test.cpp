#include "app/editor/code_colours.h"
#include "app/formats/plain_text.h"
#include "app/formats/syntax_colors.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "tests/app/formats/documents.h"
#include "tests/support/wait.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <random>

namespace {

// A letter for each character: Class, string, symbol (y), comment (/), number, a dot for other text.
char letterOf(const QTextCharFormat& format)
{
    const std::pair<QZColor, char> letters[] = {{synColClass, 'C'},  {synColString, 's'},
                                                {synColSymbol, 'y'}, {synColComment, '/'},
                                                {synColNumber, 'n'}, {synColText, '.'}};
    for (const auto& [color, letter] : letters) {
        // As eight bits a channel, which is what rich text keeps.
        if (format.foreground().style() != Qt::NoBrush
            && format.foreground().color().name() == toQt(color).name())
            return letter;
    }
    return ' ';
}

void paint(std::string& shown, int start, int length, const QTextCharFormat& format)
{
    if (const char letter = letterOf(format); letter != ' ')
        shown.replace(start, length, length, letter);
}

class SyntaxColors : public FormatTest {
protected:
    SyntaxColors()
    {
        synColNumber = {1, 0, 1, 1};
        view.setDocument(&text);
    }

    std::string shownColors() const
    {
        std::string shown(text.characterCount() - 1, ' ');
        for (const TextRun& run : runsOf(text))
            paint(shown, run.start, run.end - run.start, run.format);
        return shown;
    }

    QTextEdit view;
};

const std::pair<const char*, const char*> shownTokens[] = {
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

TEST_F(SyntaxColors, ColoursEachKindOfToken)
{
    for (const auto& [code, expected] : shownTokens) {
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

// Tokens that span lines, and what ends them.
std::vector<QString> codesAcrossLines()
{
    using namespace std::literals;
    const std::u16string_view acrossLines[] = {
        u"A \"one\ntwo\" B\nC \"x\""sv,
        u"/* a\n/* b */\nC */ D\nE"sv,
        u"{\n|a,\nb| c\nD"sv,
        u"X\n\"open\nY\nZ"sv,
        u"A\n/* never closed\nB /* */\nC"sv,
        u"a\n-1\n(\n-2\n\n- 3"sv,
        u"'sym\nbol' X\n\\sym"sv,
        u"\"ends in a backslash \\\n\" X\n\""sv,
        u"$\nA $\\\nB"sv,
        u"A \"cut \0 off\" B\nC"sv,
        u"A \0\nB \"C\""sv,
        u"A\n\nB /* line\u2028break */ C"sv,
    };
    std::vector<QString> codes;
    for (const std::u16string_view code : acrossLines)
        codes.push_back(QStringView(code.data(), qsizetype(code.size())).toString());
    return codes;
}

// Colours that are drawn line by line, as each line is laid out, beside those of one pass over the same text.
class DrawnColors : public SyntaxColors {
protected:
    DrawnColors()
    {
        LazyDocumentLayout::use(drawn, true);
        drawSyntaxColours(drawn, true);
    }

    std::string drawnColors() const
    {
        std::string shown(drawn.characterCount() - 1, ' ');
        for (QTextBlock line = drawn.begin(); line.isValid(); line = line.next())
            paintLine(shown, line, line.position());
        return shown;
    }

    std::string drawnColorsOf(int number) const
    {
        const QTextBlock line = drawn.findBlockByNumber(number);
        std::string shown(line.length() - 1, ' ');
        paintLine(shown, line, 0);
        return shown;
    }

    void paintLine(std::string& shown, const QTextBlock& line, int at) const
    {
        DrawnFormats& colours = *static_cast<LazyDocumentLayout*>(drawn.documentLayout())->drawnFormats();
        for (const QTextLayout::FormatRange& range : colours.formatsOf(line))
            paint(shown, at + range.start, std::min(range.length, line.length() - 1 - range.start),
                  range.format);
    }

    std::string colorsOfOnePass()
    {
        text.setPlainText(drawn.toRawText().replace(QChar::ParagraphSeparator, '\n'));
        SyntaxColorize(view);
        return shownColors();
    }

    void edit(int position, int removed, const QString& added)
    {
        QTextCursor cursor = cursorOver(drawn, position, position + removed);
        cursor.insertText(added);
    }

    QTextDocument drawn;
};

TEST_F(DrawnColors, AreThoseOfOnePassOverTheWholeText)
{
    std::vector<QString> codes;
    for (const auto& [code, shown] : shownTokens)
        codes.push_back(code);
    for (const QString& code : codesAcrossLines())
        codes.push_back(code);
    for (const QString& code : codes) {
        drawn.setPlainText(code);
        EXPECT_EQ(drawnColors(), colorsOfOnePass()) << code.toStdString();
    }
}

TEST_F(DrawnColors, FollowEachEditAndItsUndo)
{
    drawn.setPlainText("A \"s\" B\n/* c */ D\n{ |x| \\y }\nE 1 'z' F\n// g\nH");
    const struct {
        int position, removed;
        QString added;
    } edits[] = {
        {0, 0, "\""},
        {20, 0, "/*"},
        {drawn.characterCount() - 1, 0, "*/ \""},
        {0, 1, ""},
        {10, 0, QString(QChar(0))},
        {30, 0, "\nI\n\"\n"},
        {3, 4, ""},
        {16, 0, "|"},
    };
    for (const auto& [position, removed, added] : edits) {
        edit(std::min(position, drawn.characterCount() - 1), removed, added);
        EXPECT_EQ(drawnColors(), colorsOfOnePass()) << drawn.toPlainText().toStdString();
    }
    while (drawn.isUndoAvailable()) {
        drawn.undo();
        EXPECT_EQ(drawnColors(), colorsOfOnePass()) << drawn.toPlainText().toStdString();
    }
}

// Texts and edits made at random from the characters that start, end or span tokens: the drawn colours stay
// those of one pass after each edit and each undo.
TEST_F(DrawnColors, StayThoseOfOnePassThroughRandomEditsAndUndo)
{
    const QString pieces[] = {"\"",  "'", "\\", "/", "*", "/*", "*/", "//", "{",  "|", "$",
                              "-",   "1", ".",  "A", "a", "b:", " ",  "\n", "\n", ")", QString(QChar(0)),
                              "this"};
    std::mt19937 random(41);
    const auto pick = [&](int count) {
        QString added;
        for (int i = std::uniform_int_distribution(0, count)(random); i > 0; --i)
            added += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
        return added;
    };
    for (int round = 0; round < 60; ++round) {
        drawn.setPlainText(pick(40));
        ASSERT_EQ(drawnColors(), colorsOfOnePass()) << drawn.toPlainText().toStdString();
        for (int step = 0; step < 8; ++step) {
            const int size = drawn.characterCount() - 1;
            const int position = std::uniform_int_distribution(0, size)(random);
            const int removed = std::uniform_int_distribution(0, std::min(3, size - position))(random);
            edit(position, removed, pick(4));
            // A view draws only some lines, in any order, before it shows the rest.
            for (int i = 0; i < 3; ++i)
                drawnColorsOf(std::uniform_int_distribution(0, drawn.blockCount() - 1)(random));
            ASSERT_EQ(drawnColors(), colorsOfOnePass()) << drawn.toPlainText().toStdString();
        }
        while (drawn.isUndoAvailable()) {
            drawn.undo();
            ASSERT_EQ(drawnColors(), colorsOfOnePass()) << drawn.toPlainText().toStdString();
        }
    }
}

// A line far down a long text is drawn at once from the lines just before it, and as it should be once the
// program has had the time to read all that comes before it.
TEST_F(DrawnColors, AFarLineIsShownAtOnceAndThenAsAllBeforeItSays)
{
    QString code = "/* open\n";
    for (int line = 0; line < 30'000; ++line)
        code += "A 1\n";
    drawn.setPlainText(code + "*/ B");
    EXPECT_EQ(drawnColorsOf(25'000), "C.n");
    ASSERT_TRUE(test::waitUntil([&] {
        QApplication::processEvents();
        return drawnColorsOf(25'000) == "///";
    }));
    EXPECT_EQ(drawnColorsOf(30'001), "//.C");
    EXPECT_EQ(drawnColors(), colorsOfOnePass());
}

// Whether a long token ever closes is found out in idle time; one that never does is left plain.
TEST_F(DrawnColors, ALongTokenThatNeverClosesIsShownPlainOnceItsEndIsRead)
{
    QString code = "/* never\n";
    for (int line = 0; line < 30'000; ++line)
        code += "A 1\n";
    drawn.setPlainText(code + "B");
    EXPECT_EQ(drawnColorsOf(0), "////////");
    ASSERT_TRUE(test::waitUntil([&] {
        QApplication::processEvents();
        return drawnColorsOf(0) == "........";
    }));
    EXPECT_EQ(drawnColors(), colorsOfOnePass());
}

// Each line as a view shows it: the colours of its tokens where a character ends between two pixels too, and
// the mark of a byte that is not UTF-8 under them.
TEST_F(DrawnColors, ShowOnEveryLineWithTheMarksOfTheText)
{
    QTextEdit shown;
    shown.resize(600, 400);
    LazyDocumentLayout::use(*shown.document(), true);
    drawSyntaxColours(*shown.document(), true);
    QString code;
    for (int line = 0; line < 12; ++line)
        code += "  Synth(\\ping, [\\freq, " + QString::number(line) + "]); // a note\n";
    shown.setPlainText(code + "  X \"\uE0E9\"");
    const int marked = int(code.size()) + 5;
    markStrayBytes(*shown.document(), 0, std::vector{marked});
    shown.show();
    const QImage picture = shown.grab().toImage();
    const auto count = [&](const QTextBlock& line, auto isOf) {
        const QRect place = shown.document()->documentLayout()->blockBoundingRect(line).toAlignedRect();
        int pixels = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                pixels += isOf(picture.pixelColor(x, y));
        }
        return pixels;
    };
    const auto isClass = [](QColor c) { return c.blue() > 150 && c.red() < 40 && c.green() < 40; };
    const auto isComment = [](QColor c) { return c.red() > 150 && c.green() < 40 && c.blue() < 40; };
    const auto isMark = [](QColor c) { return c == QColor(255, 200, 200); };
    for (QTextBlock line = shown.document()->begin(); line.isValid(); line = line.next()) {
        EXPECT_GT(count(line, isClass), 0) << line.blockNumber();
        if (line.next().isValid()) {
            EXPECT_GT(count(line, isComment), 0) << line.blockNumber();
        }
    }
    EXPECT_GT(count(shown.document()->lastBlock(), isMark), 0);
}

TEST_F(DrawnColors, GoWithARichCopyAndARichFile)
{
    drawn.setPlainText("a \"s\" /* c\nd */ E");
    const auto copied = richCopyOf(cursorOver(drawn, 3, 14), "");
    // The rich forms are made when asked for, of the text and colours at the copy.
    drawn.setPlainText("a \"s\"\nd */ E");
    QTextCursor(&text).insertFragment(richTextOf(*copied));
    EXPECT_EQ(text.toPlainText(), "s\" /* c\nd *");
    EXPECT_EQ(shownColors(), "ss.//// ///");
    drawn.setPlainText("a \"s\" /* c\nd */ E");

    // Any part of a line, or of lines, that tokens span.
    for (const QString& code : codesAcrossLines()) {
        drawn.setPlainText(code);
        std::string shown = drawnColors();
        // RTF gives a line break within a paragraph no format.
        for (qsizetype at = code.indexOf(QChar::LineSeparator); at >= 0;
             at = code.indexOf(QChar::LineSeparator, at + 1))
            shown[size_t(at)] = ' ';
        for (int from = 0; from < code.size(); ++from) {
            for (int to = from + 1; to <= code.size(); ++to) {
                const auto part = richCopyOf(cursorOver(drawn, from, to), "");
                text.clear();
                QTextCursor(&text).insertFragment(richTextOf(*part));
                ASSERT_EQ(shownColors(), shown.substr(size_t(from), size_t(to - from)))
                    << code.toStdString() << " " << from << ".." << to;
            }
        }
    }
    drawn.setPlainText("a \"s\" /* c\nd */ E");

    // Saved as rich text, the colours are formats.
    const std::string drawnOnes = drawnColors();
    for (const char* name : {"drawn.rtf", "drawn.html"}) {
        ASSERT_TRUE(writeDocument(drawn, path(name), ""));
        ASSERT_TRUE(open(name));
        EXPECT_EQ(shownColors(), drawnOnes) << name;
    }
}

} // namespace

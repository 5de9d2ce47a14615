/*
 * Drives the editor's text view by keys, clicks, drops and menu commands, then compares the text,
 * its selection and what the language has posted. In the marked strings "|" is the caret and "<"
 * and ">" enclose the selection; setMarkedText puts such a state in and markedText reads it back.
 * Reading posted() also empties it, so each check sees what came since the last one. Two tests
 * instead compare bracket, line and range lookups on the document with the same lookups on a plain
 * string.
 */
#include "app/editor/brackets.h"
#include "app/editor/commands.h"
#include "foundation/files/paths.h"
#include "tests/app/support/editor_fixture.h"
#include "tests/support/files.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <random>

namespace {

// The action is typed text in one test and the title of a menu item in another.
struct Edit {
    const char *before, *action, *after;
};

class TextView : public EditorFixture {
protected:
    // The middle of the caret's rectangle, moved 3 pixels right so that the point falls on the
    // character behind the caret. It is in viewport coordinates, as the events below need.
    QPoint placeOf(int index) const
    {
        return view().cursorRect(cursorFor(*view().document(), {index, 0})).center() + QPoint(3, 0);
    }

    void click(int index, QEvent::Type press) const
    {
        for (QEvent::Type type : {press, QEvent::MouseButtonRelease}) {
            // Qt reports the buttons still held after the event, so a release names the left
            // button as its cause but no longer as held.
            const Qt::MouseButtons held = type == press ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, placeOf(index), placeOf(index), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(view().viewport(), &event);
        }
    }

    void dropFiles(const QStringList& paths, Qt::KeyboardModifiers modifiers) const
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls += QUrl::fromLocalFile(path);
        // The events only point to this data; it outlives them because sendEvent returns after
        // they are handled.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(placeOf(1), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view().viewport(), &enter);
        QDropEvent drop(placeOf(1), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view().viewport(), &drop);
    }
};

} // namespace

TEST_F(TextView, TheEvaluationKeysRunTheLineOrTheSelection)
{
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Enter, Qt::KeypadModifier},
                                                          {Qt::Key_Return, Qt::ShiftModifier},
                                                          {Qt::Key_Return, Qt::ControlModifier},
                                                          {Qt::Key_Return, Qt::MetaModifier}};
    for (const auto& [key, modifiers] : keys) {
        // The first key runs the line and puts the caret at the start of the next; the second runs
        // that one, the last of the text.
        setMarkedText("1 +| 2\n\"é\" ++ 4");
        pressKey(view(), key, modifiers, "\r");
        EXPECT_EQ(markedText(), "1 + 2\n|\"é\" ++ 4");
        pressKey(view(), key, modifiers, "\r");
        EXPECT_EQ(posted(), "3\né4\n");
    }
    setMarkedText("1 + <2 * 3> + 4");
    // Ctrl+C brings a control character as its text. It must neither run the selection nor replace
    // it, so a single 6 is posted.
    pressKey(view(), Qt::Key_C, Qt::ControlModifier, "\003");
    choose("Evaluate");
    EXPECT_EQ(posted(), "6\n");
    EXPECT_EQ(markedText(), "1 + 2 * 3| + 4");
}

TEST_F(TextView, IndentsAsItIsTyped)
{
    // In order: a line that opens a bracket gives the next one a tab more, here three after two; a
    // line with its brackets closed passes on its own two blanks; a caret ahead of the indentation
    // adds none. A closing brace alone on its line moves to the indentation of the line with its
    // partner, but stays put after other text or when the open bracket is of another kind.
    for (const Edit& edit : {
             Edit{"\t\tif {|", "\n", "\t\tif {\n\t\t\t|"},
             Edit{"  { a }|", "\n", "  { a }\n  |"},
             Edit{"a\n|\tb", "\n", "a\n\n|\tb"},
             Edit{"\tx = {\n\t\t{ }\n      |", "}", "\tx = {\n\t\t{ }\n\t}|"},
             Edit{"{\n\ta |", "}", "{\n\ta }|"},
             Edit{"(\n\t|", "}", "(\n\t}|"},
         }) {
        setMarkedText(edit.before);
        typeText(view(), edit.action);
        EXPECT_EQ(markedText(), edit.after);
    }
    // With indents off, Return still copies the line's one tab and the typed tab makes two, but
    // the brace is not moved. Alt+Return then starts a line without any indentation.
    evaluate("d.indents = false");
    setMarkedText("\t{|");
    typeText(view(), "\n\t}");
    pressKey(view(), Qt::Key_Return, Qt::AltModifier, "\r");
    EXPECT_EQ(markedText(), "\t{\n\t\t}\n|");
}

TEST_F(TextView, EachEditingCommandIsOneUndoStepAndSparesALockedText)
{
    // Comment marks empty lines too, but not the line at whose start the selection ends, and does
    // nothing for a bare caret. Uncomment takes two slashes from the very start of a line, so "
    // //b" stays and "///c" becomes "/c". Shift Right puts its first tab at the start of the
    // selection, even inside a line, and Shift Left removes a tab but no spaces.
    for (const Edit& edit : {
             Edit{"<a\n\nc\n>d", "Comment", "<//a\n//\n//c\n>d"},
             Edit{"a|b", "Comment", "a|b"},
             Edit{"<//a\n //b\n///c\n/>/", "Uncomment", "<a\n //b\n/c\n/>/"},
             Edit{"x<a\nb>", "Shift Right", "x<\ta\n\tb>"},
             Edit{"<\t\ta\n  b\n\tc>", "Shift Left", "<\ta\n  b\nc>"},
             Edit{"a|b", "Wrap in ( )", "a(|)b"},
             Edit{"a<b>c", "Wrap in /* */", "a</*b*/>c"},
         }) {
        setMarkedText(edit.before);
        const QString original = view().text();
        // A locked text must keep its characters and its selection; the same command is then
        // repeated on the unlocked text.
        view().setReadOnly(true);
        choose(edit.action);
        EXPECT_EQ(markedText(), edit.before);
        view().setReadOnly(false);
        choose(edit.action);
        EXPECT_EQ(markedText(), edit.after);
        // One Undo must restore the text, even where a command changed several lines.
        choose("Undo");
        EXPECT_EQ(view().text(), original);
    }
}

TEST_F(TextView, BalancingStepsOutOnePairAtATime)
{
    // A caret grows to the inside of its pair, and a selected inside to that of the pair around
    // it, until the outermost is reached. A stray closing bracket in the selection is passed over,
    // but a selection that cuts a pair, or brackets that cross, leave everything as it was.
    for (const auto& [before, after] : {
             std::pair{"[1, (2,| 3)]", "[1, (<2, 3>)]"},
             std::pair{"[1, (<2, 3>)]", "[<1, (2, 3)>]"},
             std::pair{"[<1, (2, 3)>]", "[<1, (2, 3)>]"},
             std::pair{"{ <a]> x }", "{< a] x >}"},
             std::pair{"{ <(a>) }", "{ <(a>) }"},
             std::pair{"( [|) ]", "( [|) ]"},
         }) {
        setMarkedText(before);
        choose("Balance Brackets");
        EXPECT_EQ(markedText(), after);
    }
    // The range {1, 0} is a caret just behind the round bracket. The search gets past 255 square
    // brackets to the closing one, but not past 256.
    const auto nested = [](int depth) { return '(' + QString(depth, '[') + QString(depth, ']') + ')'; };
    EXPECT_TRUE(matchBraks(nested(255), {1, 0}, false));
    EXPECT_FALSE(matchBraks(nested(256), {1, 0}, false));
}

// A typed key reads only the line and what lies back to the bracket that it closes; that must answer as the
// whole text does, also where the partner lies further back than the first stretch that is read.
TEST_F(TextView, TheLineAndThePartnerOfABracketAreThoseOfTheWholeText)
{
    std::mt19937 random(41);
    // The long piece pushes partners and line ends tens of thousands of characters apart. Both a
    // newline and U+2028 occur as line ends.
    const QString pieces[] = {
        "(", "[", "{", ")", "]", "}", "\n", QString(u'\u2028'), "a", QString(20000, 'a')};
    QString characters;
    for (int i = 0; i < 400; ++i)
        characters += pieces[random() % std::size(pieces)];
    QTextCursor(view().document()).insertText(characters);
    const QString text = view().text();
    const QTextDocument& document = *view().document();
    for (int position = 0; position <= text.size(); ++position) {
        if (position == text.size() || position % 97 == 0 || text[position] == '\n') {
            ASSERT_EQ(lineAround(document, position), lineAround(text, position)) << position;
        }
        if (position < text.size() && isClosingBracket(text[position])) {
            // Brackets without a partner are compared as well; both ways must then give the same
            // answer.
            ASSERT_EQ(findOpeningBracket(document, position, text[position]),
                      findOpeningBracket(text, position, text[position]))
                << position;
        }
    }
    // QString::mid sets the rule for ranges that leave the text: ten characters from -3 are the
    // first seven, and a length of 1 << 30 gives the whole text.
    for (const TextRange range :
         {TextRange{0, 0}, TextRange{-3, 10}, TextRange{19990, 30}, TextRange{0, 1 << 30}})
        EXPECT_EQ(view().textIn(range), text.mid(range.location, range.length));
}

TEST_F(TextView, ADoubleClickOnABracketSelectsItsInsideAndOtherClicksReachTheLanguage)
{
    evaluate("d.mouseUpAction = { |doc, x, y, modifiers, button, clicks, index| [clicks, index].postln }");
    // Index 2 is the opening bracket, 8 the closing one and 9 the line end right behind it.
    for (int index : {2, 8, 9}) {
        setMarkedText("|x (a + b)\ny");
        click(index, QEvent::MouseButtonDblClick);
        EXPECT_EQ(markedText(), "x (<a + b>)\ny") << index;
    }
    // A double click that selects is not passed on to the language.
    EXPECT_EQ(posted(), "");
    click(5, QEvent::MouseButtonPress);
    EXPECT_EQ(posted(), "[1, 5]\n");
}

TEST_F(TextView, KeysReachTheLanguageInItsOwnCodes)
{
    evaluate("d.keyDownAction = { |doc, char ... codes| codes.postln }; d.keyUpAction = { 'up'.postln }");
    pressKey(view(), Qt::Key_Shift, Qt::ShiftModifier);
    pressKey(view(), Qt::Key_Escape, {}, "\033");
    pressKey(view(), Qt::Key_Left, Qt::AltModifier);
    pressKey(view(), Qt::Key_J, Qt::ControlModifier, "\n");
    // Shift by itself posts nothing. Ctrl+J arrives with a newline as its text, yet the language
    // gets 106, the code of j.
    EXPECT_EQ(posted(), "[0, 27, 53]\nup\n[11010048, 63234, 123]\nup\n[1048576, 106, 256]\nup\n");
}

TEST_F(TextView, AClosingBracketFlashesItsPartner)
{
    setMarkedText("a([b]|");
    typeText(view(), ")");
    ASSERT_EQ(view().extraSelections().size(), 1);
    // The partner is the round bracket at index 1; the closed pair in between is skipped.
    EXPECT_EQ(rangeOf(view().extraSelections().front().cursor), (TextRange{1, 1}));
    // The mark goes away by itself after a while, so events have to run.
    EXPECT_TRUE(runUntil([&] { return view().extraSelections().isEmpty(); }));
}

TEST_F(TextView, CompletesFromTheWordListAndThenFromTheText)
{
    test::writeFile(qz_GetUserAppSupportDirectory() + "/qzlang_completion_dict", "Synth\nSine\nSynthDef\n");
    setMarkedText("Syntax Syn|");
    choose("Complete Word");
    QAbstractItemView& list = *view().findChild<QCompleter*>()->popup();
    // Synth and SynthDef come from the list and Syntax from the text; Sine does not match.
    EXPECT_EQ(list.model()->rowCount(), 3);
    pressKey(list, Qt::Key_Down);
    pressKey(list, Qt::Key_Return, {}, "\r");
    EXPECT_EQ(markedText(), "Syntax SynthDef|");
}

TEST_F(TextView, DroppedFilesBecomeStrings)
{
    setMarkedText("|ab");
    // Ctrl asks for paths relative to the document's file. This document has none yet, so nothing
    // is inserted.
    dropFiles({"/songs/x.wav"}, Qt::ControlModifier);
    EXPECT_EQ(markedText(), "|ab");
    // Quotes and backslashes in a file name are escaped, or the name could end the string and the
    // rest would be run as code.
    dropFiles({"/tmp/\".halt;\\.wav"}, {});
    EXPECT_EQ(markedText(), R"(a<"/tmp/\".halt;\\.wav">b)");

    document().setFileName("/songs/a.qz");
    setMarkedText("|ab");
    // Several files become an array. Seen from /songs, the second file lies one folder up. The
    // inserted text stays selected, which is why Evaluate runs just that.
    dropFiles({"/songs/x.wav", "/y.wav"}, Qt::ControlModifier);
    EXPECT_EQ(markedText(), R"(a<["x.wav".resolveRelative, "../y.wav".resolveRelative]>b)");
    choose("Evaluate");
    EXPECT_EQ(posted(), "[/songs/x.wav, /songs/../y.wav]\n");
}

TEST_F(TextView, CopyingKeepsFormatsAndBlanks)
{
    setMarkedText("<\ta\u00A0 b\n\tc>");
    choose("Bold");
    choose("Cut");
    choose("Paste");
    // Tabs and the no-break space must survive the clipboard as they are.
    EXPECT_EQ(markedText(), "\ta\u00A0 b\n\tc|");
    EXPECT_EQ(formatAt(view(), 1).fontWeight(), QFont::Bold);
}

TEST_F(TextView, LinesAreCountedAsTheyAreWrapped)
{
    // Wide enough for "bbb c", so that "ccc" goes to a line of its own.
    const QTextDocument& text = *view().document();
    view().setLineWrapMode(QTextEdit::FixedPixelWidth);
    view().setLineWrapColumnOrWidth(
        int(2 * text.documentMargin() + QFontMetricsF(text.defaultFont()).horizontalAdvance("bbb c")));
    setMarkedText("|a\nbbb ccc\nd\n");
    for (const auto& [number, marked] :
         {std::pair{0, "<a\n>bbb ccc\nd\n"}, std::pair{2, "a\n<bbb >ccc\nd\n"},
          std::pair{3, "a\nbbb <ccc\n>d\n"}, std::pair{9, "a\nbbb ccc\n<d\n>"}}) {
        selectLine(view(), number);
        EXPECT_EQ(markedText(), marked);
    }
}

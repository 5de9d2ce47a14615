/*
 * Tests searching and replacing through the Find panel, the Advanced Find panel and the functions
 * under them. Most tests set the view's text, with | for the caret and <> around the selection,
 * work the panel's fields and buttons, and compare the marked text afterwards. Template and byte
 * cases skip the panel and pass the result of findAll straight to replaceMatches. Other tests
 * cover what lies around a search: the shared search text, the match list with its preview, the
 * questions asked first and the remembered searches.
 */
#include "app/editor/commands.h"
#include "app/find/search.h"
#include "app/formats/plain_text.h"
#include "foundation/files/paths.h"
#include "tests/app/panels/panel_fixture.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

using FindPanel = PanelFixture;

class AdvancedFind : public PanelFixture {
protected:
    void openWithOptions(const QStringList& options)
    {
        choose("Clear Post Window");
        openPanel("Advanced Find...");
        // Boxes that are not asked for are cleared, so the options given are the whole state.
        for (const char* option : {"Regular expressions", "Ignore case", "In selection"})
            button(option).setChecked(options.contains(option));
        button(options.contains("All documents") ? "All documents" : "Current document").setChecked(true);
    }

    void replace(const QString& text, const QString& replacement)
    {
        // The search text has to be in place first, since entering the replacement sets off the
        // action.
        field(0).setText(text);
        enter(replacement, 1);
    }

    QTreeWidget& list() const { return *mPanel->findChild<QTreeWidget*>(); }
    // Counts only the matches under the first document in the list.
    void chooseMatch(int index) const { list().setCurrentItem(list().topLevelItem(0)->child(index)); }
    // Null while no match is being previewed.
    QZTextView* preview() const { return dynamic_cast<QZTextView*>(mPanel->findChild<QTextEdit*>()); }

    QStringList rows() const
    {
        QStringList texts;
        // The iterator goes depth first, so a document's title comes just before its matches.
        for (QTreeWidgetItemIterator row(&list()); *row; ++row)
            texts += (*row)->text(0);
        return texts;
    }
};

TEST_F(FindPanel, WrapsAroundAndNeverFindsTheSelection)
{
    // Case counts here, so from the first "ab" the search passes over "AB". When the only match is
    // the selection itself, or has the caret inside it, nothing moves.
    const struct {
        const char *before, *command, *after;
    } cases[] = {
        {"ab AB ab|", "Find Next", "<ab> AB ab"},
        {"<ab> AB ab", "Find Next", "ab AB <ab>"},
        {"ab ab <ab>", "Find Previous", "ab <ab> ab"},
        {"|ab ab", "Find Previous", "ab <ab>"},
        {"x <ab>", "Find Next", "x <ab>"},
        {"a|b", "Find Next", "a|b"},
    };
    setMarkedText("<ab>");
    choose("Use Selection for Find");
    for (const auto& [before, command, after] : cases) {
        setMarkedText(before);
        choose(command);
        EXPECT_EQ(markedText(), after) << before;
    }
}

TEST_F(FindPanel, StaysUpUntilSomethingIsFoundAndSharesItsText)
{
    setMarkedText("|one twö");
    openPanel("Find...");
    enter("three");
    EXPECT_TRUE(mPanel->isVisible() && shows("Not found"));
    enter("twö");
    EXPECT_FALSE(mPanel->isVisible());
    EXPECT_EQ(markedText(), "one <twö>");

    // The search text is shared through this file, which is read again when the application
    // becomes active. An empty file leaves the field as it was.
    const std::string pasteboard = qz_GetUserAppSupportDirectory() + "/find_pasteboard";
    EXPECT_EQ(test::readFile(pasteboard), "twö");
    for (const char* shared : {"one", ""}) {
        test::writeFile(pasteboard, shared);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(field(0).text(), "one");
    }
}

TEST_F(FindPanel, ReplacesInOneStepAndKeepsFormats)
{
    setMarkedText("ab <ab AB> ab");
    // Colours only the "A" of "AB". Its whole replacement, at 7 to 9, takes the format of that
    // first character, and the space at 10 stays uncoloured.
    setTextColor(view(), {6, 1}, Qt::red);
    openPanel("Find...");
    field(0).setText("ab");
    field(1).setText("xyz");
    button("Ignore case").setChecked(true);
    button("Selection").click();
    button("Replace All").click();
    EXPECT_EQ(view().text(), "ab xyz xyz ab");
    EXPECT_TRUE(shows("2 replaced"));
    EXPECT_EQ(formatAt(view(), 9).foreground().color(), Qt::red);
    EXPECT_NE(formatAt(view(), 10).foreground().color(), Qt::red);
    // One undo takes back both replacements.
    view().undo();
    EXPECT_EQ(view().text(), "ab ab AB ab");

    setMarkedText("<no match> ab");
    // The selection is replaced although it does not match the search text; only then is the next
    // match sought.
    button("Replace and Find").click();
    EXPECT_EQ(markedText(), "xyz <ab>");
    view().setReadOnly(true);
    button("Replace").click();
    button("Replace All").click();
    EXPECT_EQ(view().text(), "xyz ab");
    button("Ignore case").setChecked(false);
}

TEST_F(AdvancedFind, ReplacesByTemplate)
{
    // The replacement is a template: $1 stands for a group, \t and \n for a tab and a line break,
    // and \$ for a plain dollar sign. The character before "ab" takes two UTF-16 units, so a
    // position counted in whole characters would be one off. An empty text stays empty even though
    // ^ could match in it.
    const struct {
        const char *text, *pattern, *replacement, *result;
    } cases[] = {
        {"a1 b22", R"((\w)(\d+))", "$2$1", "1a 22b"},
        {"a\nb", "^", "// ", "// a\n// b"},
        {"a b", " ", R"(x\ty\n)", "ax\ty\nb"},
        {"abc", "A.C", "", "abc"},
        {"\U0001F3B5ab", "(?<=a)b", R"(\$)", "\U0001F3B5a$"},
        {"", "^", "x", ""},
    };
    for (const auto& [text, pattern, replacement, result] : cases) {
        view().setPlainText(text);
        replaceMatches(view(),
                       findAll(view().text(), {0, view().length()}, {pattern, replacement, false, true}));
        EXPECT_EQ(view().text(), result) << pattern;
    }
}

TEST_F(AdvancedFind, BytesThatAreNotUtf8KeepTheirBytesWhenAGroupCarriesThem)
{
    // \xE9 on its own and \xFF are not UTF-8, while \xC3\xA9 is a proper é. A group brings the
    // stray byte along each time it is used, so <$1$1> writes it twice; matching it outside a
    // group drops it. Stray bytes beyond the match stay as they are.
    const struct {
        const char *pattern, *replacement, *result;
    } cases[] = {
        {"f(.)", "F$1", "caF\xE9 \xC3\xA9\xFF\n"},
        {"(.) ", "<$1$1>", "caf<\xE9\xE9>\xC3\xA9\xFF\n"},
        {"f.", "F", "caF \xC3\xA9\xFF\n"},
        {" ", "-", "caf\xE9-\xC3\xA9\xFF\n"},
    };
    const QByteArray bytes = "caf\xE9 \xC3\xA9\xFF\n";
    for (const auto& [pattern, replacement, result] : cases) {
        view().clear();
        readPlainText(*view().document(), bytes);
        replaceMatches(view(),
                       findAll(view().text(), {0, view().length()}, {pattern, replacement, false, true}));
        EXPECT_EQ(plainTextBytes(*view().document()), result) << pattern;
        view().undo();
        EXPECT_EQ(plainTextBytes(*view().document()), bytes) << pattern;
    }
}

TEST_F(AdvancedFind, ListsMatchesAndPreviewsThemUntilTheDocumentCloses)
{
    setMarkedText("|abc\n\nabd");
    // Nothing is selected, yet both matches are listed: with all documents searched, "In
    // selection" does not narrow the search.
    openWithOptions({"All documents", "In selection"});
    enter("ab");
    EXPECT_THAT(rows(), testing::ElementsAre("Untitled", "1\tabc", "3\tabd"));
    EXPECT_TRUE(shows("Found 2 matches for search-string ab"));

    // The preview is a second view of the same document, and showing it must not lay the text out
    // again to its own width.
    const qreal width = view().document()->textWidth();
    chooseMatch(1);
    settle();
    ASSERT_TRUE(preview());
    EXPECT_EQ(view().document()->textWidth(), width);
    preview()->setFocus();
    // The chosen match is selected in the preview, so typing replaces "ab" in the document itself.
    typeText(*preview(), "xy");
    EXPECT_EQ(document().textView().text(), "abc\n\nxyd");
    chooseMatch(0);
    EXPECT_EQ(&document().activeTextView(), &document().textView());

    document().closeWindow();
    settle();
    EXPECT_FALSE(preview());
    // The list outlives the document, so a row can still be chosen and has to be answered with a
    // message.
    chooseMatch(1);
    EXPECT_EQ(answerSheet("OK"), "The document Untitled is no longer open");
}

TEST_F(AdvancedFind, AsksAndReportsWhatWasReallyReplaced)
{
    setMarkedText("a| A");
    MyDocument& locked = openUntitledDocument();
    // The read-only document's match is counted in the question, 3, but not in the report, 2.
    locked.textView().setPlainText("a");
    locked.textView().setReadOnly(true);
    settle();
    openWithOptions({"All documents", "Ignore case"});

    replace("a", "");
    EXPECT_EQ(answerSheet("Cancel"), "Are you sure that you want to delete 3 occurrences of a?");
    // Without regular expressions the backslash and t go in as typed. The %1 must also come
    // through the messages unchanged, not be taken for a placeholder.
    replace("a", R"(%1\t)");
    EXPECT_EQ(answerSheet("Replace"),
              R"(Are you sure that you want to replace 3 occurrences of a with %1\t?)");
    EXPECT_EQ(markedText(), R"(%|1\t %1\t)");
    EXPECT_TRUE(shows(R"(Replaced 2 occurrences of a with %1\t)"));
    view().undo();
    EXPECT_EQ(view().text(), "a A");
}

TEST_F(AdvancedFind, ABadPatternOrTemplateChangesNothing)
{
    setMarkedText("|abc");
    openWithOptions({"Regular expressions"});
    enter("(");
    EXPECT_EQ(answerSheet("OK"), "( is not a valid regular expression");
    // The pattern is valid and matches, but has one group only, so $2 refers to nothing and the
    // replacement is refused before the text changes.
    replace("(b)", "$2");
    EXPECT_EQ(answerSheet("OK"), "$2 is not a valid regular expression");
    EXPECT_EQ(view().text(), "abc");
}

TEST_F(AdvancedFind, RemembersFifteenDifferentSearches)
{
    openWithOptions({});
    // Nineteen searches, of which 18 differ, as "e" and "E" count as two. Searching for "e" again
    // moves it to the front instead of listing it twice, and the oldest three, "a" to "c", fall
    // off the end.
    for (const char letter : std::string_view("abcdefghijklmnopqeE"))
        enter(QString(letter));
    const auto* recent = mPanel->findChild<QComboBox*>();
    QString remembered;
    for (int i = 0; i < recent->count(); ++i)
        remembered += recent->itemText(i);
    EXPECT_EQ(remembered, "Eeqponmlkjihgfd");
}

} // namespace

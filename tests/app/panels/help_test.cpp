/*
 * Checks how a topic or a link leads to a help page, and what the user gets when there is none.
 * The tests lay out small files in the scratch folder or the user's extension folder, then run the
 * lookup, the menu command, a clicked link or the commands that make links, and compare paths,
 * titles and messages.
 */
#include "app/editor/commands.h"
#include "app/help/help_commands.h"
#include "app/help/help_files.h"
#include "foundation/files/paths.h"
#include "tests/app/panels/panel_fixture.h"

#include <QFile>

using testing::HasSubstr;

namespace {

class Help : public PanelFixture {
protected:
    static void put(const std::string& name, std::string_view text = "")
    {
        test::writeFile(test::scratchPath(name), text);
    }

    static void installPage(const std::string& name)
    {
        test::writeFile(qz_GetUserExtensionDirectory() + "/Kit/Help/" + name, "");
    }
};

TEST_F(Help, TheFirstFileInTheWalkWins)
{
    for (const char* name : {"pages/b/Tone.html", "pages/a/deep/Tone.help.rtf", "pages/ignore/Hidden.html",
                             "pages/addition.qzd", "pages/Notes.txt", "elsewhere/Linked.rtfd/TXT.rtf"})
        put(name);
    // A link back to the root makes the folders endless, so the walk ends only if it does not
    // follow the circle round again.
    QFile::link(scratch("pages"), scratch("pages/a/circle"));
    QFile::link(scratch("elsewhere"), scratch("pages/link"));
    // A family of classes shares a page through links to it, named for the others.
    QFile::link("Tone.html", scratch("pages/b/Overtone.qzd"));
    // Folder a comes before b, so the deeper Tone.help.rtf wins over Tone.html. A page found
    // through a link is answered as the link's target: Overtone gives pages/b/Tone.html. An rtfd
    // folder counts as one page.
    const std::pair<const char*, const char*> cases[] = {{"Tone", "pages/a/deep/Tone.help.rtf"},
                                                         {"+", "pages/addition.qzd"},
                                                         {"Linked", "elsewhere/Linked.rtfd"},
                                                         {"Overtone", "pages/b/Tone.html"}};
    for (const auto& [topic, path] : cases)
        EXPECT_EQ(helpFileWithName(topic, scratch("pages/")), scratch(path));
    // Hidden lies in a folder named ignore, Notes has the extension txt, and tone differs from
    // Tone in case.
    for (const char* topic : {"Hidden", "Notes", "tone"})
        EXPECT_FALSE(helpFileWithName(topic, scratch("pages/"))) << topic;

    installPage("Help.html");
    installPage("Flöte.html");
    // A Help.html of the user's own does not displace the one beside the application.
    EXPECT_EQ(pathOfHelpFileFor("Help"), QCoreApplication::applicationDirPath() + "/Help/Help.html");
    EXPECT_EQ(evaluate("[CocoaDialog.helpFileFor('Flöte').basename, CocoaDialog.helpFileFor(\"None\")]"),
              "[Flöte.html, nil]");
}

TEST_F(Help, TheHelpKeyAlwaysLeadsSomewhere)
{
    installPage("Reed.qzd");
    for (const auto& [selection, page] :
         {std::pair{"<Reed>", "Reed.qzd"}, {"<None>", "Help.html"}, {"|", "Help.html"}}) {
        document().bringToFront();
        settle();
        setMarkedText(selection);
        choose("Help for Selection");
        EXPECT_EQ(frontDocument()->title(), page);
    }
    // Help.html is asked for twice but opened once: a second copy would make five.
    EXPECT_EQ(documents().size(), 4);
}

TEST_F(Help, LinksOpenTheirTargetOrSayWhatIsWrong)
{
    installPage("Reed.qzd");
    put("songs/a b%20.qz");
    // Escapes are undone in a file URL, where a%20b%2520.qz becomes "a b%20.qz", but a relative
    // path is taken literally and keeps its %20.
    const struct {
        QString link;
        const char *opens, *posts;
    } cases[] = {
        {"qz://Reed.help.rtf", "Reed.qzd", ""},
        {"../songs/a b%20.qz", "a b%20.qz", ""},
        {"file://" + scratch("songs/a%20b%2520.qz"), "a b%20.qz", ""},
        {"moved/Reed.html", "Reed.qzd", "Searching help directories for alternative.\n"},
        {"QZ://NoSuch", "Untitled", "WARNING:\nInvalid hyperlink: 'QZ://NoSuch' Please repair this.\n"},
        {"Gone.html", "Untitled", "Can't find Help File Document for: 'Gone'\n"},
    };
    document().setFileName(scratch("notes/Untitled"));
    for (const auto& [link, opens, posts] : cases) {
        document().bringToFront();
        document().clickedOnLink(link);
        EXPECT_EQ(frontDocument()->title(), opens);
        EXPECT_THAT(posted(), HasSubstr(posts));
        EXPECT_FALSE(openDialog<QMessageBox>());
    }
}

TEST_F(Help, MakesLinksByPathOrByTopic)
{
    installPage("Reed.qzd");
    createLink(document());
    EXPECT_EQ(answerSheet("OK"), "Please select some text before creating a link.");
    setMarkedText("<Reed>");
    createLink(document());
    EXPECT_EQ(answerSheet("OK"), "You must save this Document before creating a link.");

    document().setFileName(QString::fromStdString(qz_GetUserExtensionDirectory()) + "/Notes/notes.html");
    // The first topic changes format in the middle, the second has its brackets outside the
    // underline, and the last is never closed, so it stays as it is.
    view().setHtml("<u><b>[Re</b>ed]</u> [<u>Help</u>] <u>[None]</u> <u>[plain</u>");
    document().toggleSplitWindow();
    document().setActiveTextView(*document().textViews().last());
    replaceOldStyleHelpLinksWithHyperLinks(document());
    EXPECT_EQ(answerSheet("OK"), "No help named None exists.");
    EXPECT_EQ(view().text(), "Reed Help None [plain");
    EXPECT_EQ(formatAt(view(), 0).anchorHref(), "../Kit/Help/Reed.qzd");
    EXPECT_FALSE(formatAt(view(), 0).font().bold() || formatAt(view(), 0).fontUnderline());
    // Position 5 is the H of Help, after "Reed ". Its page lies with the application and is linked
    // by topic, while Reed's, in the extension folder like the document, is linked by relative
    // path.
    EXPECT_EQ(formatAt(view(), 5).anchorHref(), "QZ://Help");
    EXPECT_TRUE(document().isDocumentEdited());
}

} // namespace

// The pages of Help/ must stay true: their examples run, and give what they promise.
#include "app/controller.h"
#include "app/documents/document_controller.h"
#include "app/formats/text_runs.h"
#include "app/help/help_commands.h"
#include "app/help/help_files.h"
#include "lang/compiler/library_driver.h"
#include "tests/app/panels/panel_fixture.h"
#include "tests/app/support/classes_without_pages.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cctype>

namespace {

// A link beside a page names another class of the page's family: it is no page of its own.
QStringList allPages()
{
    QStringList paths;
    QDirIterator files(QString::fromStdString(test::sourcePath("Help")), {"*.qzd", "*.html"},
                       QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths += files.next();
    paths.sort();
    return paths;
}

QStringList linksOf(const QString& path)
{
    QTextDocument page;
    readDocument(page, path);
    QStringList targets;
    for (const TextRun& run : runsOf(page)) {
        if (run.format.isAnchor())
            targets += QFileInfo(path).dir().filePath(run.format.anchorHref());
    }
    return targets;
}

// Each is a line, or a block between lone brackets. In HTML only preformatted lines count.
QStringList examplesOf(const QTextDocument& page, bool isHtml)
{
    QStringList examples;
    QString closing;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (!closing.isEmpty()) {
            examples.last() += '\n' + line;
            if (line == closing)
                closing.clear();
        } else if (isHtml ? block.blockFormat().nonBreakableLines()
                          : !line.isEmpty() && !line.startsWith("//")) {
            examples += line;
            closing = line == "(" ? ")" : line == "/*" ? "*/" : "";
        }
    }
    examples.removeIf([](const QString& example) { return example.startsWith("/*"); });
    return examples;
}

class HelpPages : public PanelFixture {
protected:
    // As a user who is done with it: the sound stops and the windows close, their close actions too.
    void closePage()
    {
        choose("Stop");
        std::string shown = evaluate("QZWindow.closeAll");
        EXPECT_TRUE(runUntil([&] {
            const std::string answer = evaluate("QZWindow.allWindows.isEmpty");
            shown += answer;
            return answer.ends_with("true");
        }));
        closeOtherDocuments();
        settle();
        shown += posted();
        EXPECT_THAT(shown, testing::Not(testing::ContainsRegex("ERROR|FAILURE|WARNING")));
    }

    // Answers what was posted until the main thread's clock had run what the example deferred to it, and
    // the server had done all that it was sent. A deferred task may touch a window that a later example
    // closes, so it must land with its own example.
    std::string awaitDeferredWork()
    {
        std::string shown = awaitPost("{ \\deferred.postln }.defer; nil", "deferred");
        // Asked from the clock, the server would wait for its latency too.
        return shown
               + awaitPost(
                   "if (Server.default.isRunning) { Server.default.sync { \\synced.postln } } { \\synced }",
                   "synced");
    }

    std::string awaitPost(std::string_view code, std::string_view sign)
    {
        std::string shown = evaluate(code);
        EXPECT_TRUE(runUntil([&] { return (shown += posted()).find(sign) != std::string::npos; }));
        return shown;
    }

    // Paints every window that is up, so that what its views draw runs with the example that made them.
    static void paintWindows()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->grab();
        }
    }

    void checkExample(const QString& example)
    {
        SCOPED_TRACE(example.toStdString());
        // A modal window would wait for a user who never comes.
        QTimer modalGuard;
        QObject::connect(&modalGuard, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "it waits in the modal window " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        modalGuard.start(100);
        const std::string answer = evaluate(example.toStdString());
        if (const QString promised = example.section("// => ", 1); !promised.isEmpty()) {
            // A task that an earlier example started may have posted too.
            EXPECT_THAT(QString::fromStdString(answer).split('\n'), testing::Contains(promised));
        }
        settle();
        std::string shown = answer + awaitDeferredWork();
        paintWindows();
        shown += posted();
        EXPECT_THAT(shown, testing::Not(testing::ContainsRegex("ERROR|FAILURE|WARNING")));
    }
};

// Each page is a test of its own, with a library of its own, so that nothing an earlier page made is there.
class HelpPage : public HelpPages, public testing::WithParamInterface<QString> {};

// The windows that the examples open run in this program, as they do in the editor, and are painted.
TEST_P(HelpPage, ItsExamplesRun)
{
    evaluate("Server.default.options.device = \"null\"");
    QTextDocument page;
    ASSERT_TRUE(readDocument(page, GetParam()));
    for (const QString& example : examplesOf(page, hasHtmlExtension(GetParam())))
        checkExample(example);
    closePage();
}

// Named for the page's place in Help/, as Classes_QZSlider.
std::string pageName(const testing::TestParamInfo<QString>& page)
{
    const QFileInfo file(page.param);
    std::string name = QDir(QString::fromStdString(test::sourcePath("Help")))
                           .relativeFilePath(file.dir().filePath(file.completeBaseName()))
                           .toStdString();
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, HelpPage, testing::ValuesIn(allPages()), pageName);

// The help key finds the page of each class of the library: its own, or the one that its family shares,
// beside which a link bears its name. The classes that have none yet are listed, and the list only shrinks.
TEST_F(HelpPages, EveryClassOfTheLibraryReachesItsPage)
{
    const QStringList classes =
        QString::fromStdString(evaluate("Object.withAllSubclasses.collect(_.name).join($ )")).split(' ');
    ASSERT_THAT(classes, testing::Contains("QZWindow"));
    QStringList lacking;
    for (const QString& name : classes) {
        const std::optional<QString> page = pathOfHelpFileFor(name);
        if (!page) {
            lacking += name;
            continue;
        }
        const QFileInfo link(QFileInfo(*page).dir().filePath(name + ".qzd"));
        EXPECT_TRUE(topicOfPath(*page) == name || link.isSymLink()) << page->toStdString();
    }
    QStringList listed;
    for (const std::string& name : test::classesWithoutPages())
        listed += QString::fromStdString(name);
    EXPECT_THAT(lacking, testing::UnorderedElementsAreArray(listed));
}

TEST_F(HelpPages, TheStartPageLeadsToThemAll)
{
    QSet<QString> targets;
    for (const QString& path : allPages()) {
        for (const QString& target : linksOf(path))
            targets += target;
    }
    EXPECT_THAT(targets.values(), testing::UnorderedElementsAreArray(allPages()));
}

TEST_F(HelpPages, TheIndexListsEveryPageOfAClassOrUnitOnce)
{
    const QRegularExpression inGroup("/(Classes|Units)/[^/]*$");
    QStringList listed;
    for (const QString& target : linksOf(QString::fromStdString(test::sourcePath("Help/Help.html")))) {
        EXPECT_TRUE(QFileInfo::exists(target)) << target.toStdString();
        if (target.contains(inGroup))
            listed += QFileInfo(target).canonicalFilePath();
    }
    EXPECT_THAT(listed, testing::UnorderedElementsAreArray(allPages().filter(inGroup)));
}

// Read from the running library as the page is shown, below its first line: each class of the page, its
// superclasses and its subclasses, with links to their pages. The page stays as it was read.
TEST_F(HelpPages, APageShowsWhereItsClassesStandInTheTree)
{
    const struct {
        const char* topic;
        QString tree;
        QStringList linked;
    } cases[] = {
        {"Routine",
         "// Routine : Thread : Stream : AbstractFunction : Object; no subclasses",
         {"Thread", "Stream", "AbstractFunction", "Object"}},
        {"Number",
         "// Number : Magnitude : Object; subclasses: Complex, SimpleNumber",
         {"Magnitude", "Object", "Complex", "SimpleNumber"}},
        {"MIDIEndpoint",
         "// MIDIClient : Object; no subclasses\n// MIDIEndpoint : Object; no subclasses",
         {"Object", "Object"}},
    };
    for (const auto& [topic, tree, linked] : cases) {
        SCOPED_TRACE(topic);
        for (int shown = 0; shown < 2; ++shown)
            showHelpFor(topic);
        MyDocument& page = *frontDocument();
        const QTextDocument& text = *page.textView().document();
        EXPECT_EQ(text.toPlainText().section('\n', 1, int(tree.count('\n')) + 1), tree);
        EXPECT_FALSE(page.isDocumentEdited());
        QStringList links;
        for (const TextRun& run : runsOf(text)) {
            if (run.format.isAnchor())
                links += run.format.anchorHref();
        }
        EXPECT_EQ(links, QStringList(linked).replaceInStrings(QRegularExpression("^"), "QZ://"));
    }

    // A long list of subclasses goes on in comment lines as wide as the page's own.
    showHelpFor("Object");
    const QTextDocument& text = *frontDocument()->textView().document();
    const QStringList lines = text.toPlainText().split('\n');
    qsizetype end = 2;
    while (lines.value(end).startsWith("//     "))
        ++end;
    ASSERT_GT(end, 3);
    for (const QString& line : lines.mid(1, end - 1))
        EXPECT_TRUE(line.startsWith("// ") && line.size() <= 84) << line.toStdString();
    const auto links =
        std::ranges::count_if(runsOf(text), [](const TextRun& run) { return run.format.isAnchor(); });
    EXPECT_EQ(QString::number(links), QString::fromStdString(evaluate("Object.subclasses.size")));
}

// The tree follows the library that runs: a class of the user's own is there at once, without a page of its
// own to link to.
TEST_F(HelpPages, TheTreeShowsAClassOfTheUsersOwn)
{
    test::writeFile(test::scratchPath("mine/Counter.qz"), "Counter : Stream { next { ^1 } reset { } }");
    const std::string folders[] = {test::binPath("QZClassLibrary"), test::scratchPath("mine")};
    ASSERT_TRUE(compileLibraryFrom(folders)) << posted();
    showHelpFor("Stream");
    const QTextDocument& text = *frontDocument()->textView().document();
    EXPECT_EQ(text.toPlainText().section('\n', 1, 1),
              "// Stream : AbstractFunction : Object; subclasses: Counter, Thread");
    QStringList links;
    for (const TextRun& run : runsOf(text)) {
        if (run.format.isAnchor())
            links += run.format.anchorHref();
    }
    EXPECT_EQ(links, QStringList({"QZ://AbstractFunction", "QZ://Object", "QZ://Thread"}));
}

// What the help key looks up: the name of each page leads to that page, whatever the folder.
TEST_F(HelpPages, EveryPageIsFoundByItsName)
{
    for (const QString& page : allPages()) {
        const std::optional<QString> found = pathOfHelpFileFor(topicOfPath(page));
        ASSERT_TRUE(found) << page.toStdString();
        EXPECT_EQ(QFileInfo(*found).canonicalFilePath(), page);
    }
}

// A newcomer meets these classes first: the examples, the welcome page and the README use them.
TEST_F(HelpPages, EveryClassThatANewcomerMeetsHasAPage)
{
    QStringList texts{QString::fromStdString(test::sourcePath("Help/Welcome.qz")),
                      QString::fromStdString(test::sourcePath("README.md"))};
    QDirIterator examples(QString::fromStdString(test::sourcePath("examples")), {"*.qz"}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (examples.hasNext())
        texts += examples.next();
    QStringList words;
    for (const QString& text : texts) {
        for (const QRegularExpressionMatch& word :
             QRegularExpression("\\b[A-Z]\\w*")
                 .globalMatch(QString::fromStdString(test::readFile(text.toStdString()))))
            words += word.captured();
    }
    words.removeDuplicates();
    const QStringList classes =
        QString::fromStdString(
            evaluate("\"" + words.join(' ').toStdString()
                     + "\".split($ ).select { |name| name.asSymbol.asClass.notNil }.join(\" \")"))
            .split(' ');
    ASSERT_THAT(classes, testing::IsSupersetOf({"QZWindow", "Synth"}));
    for (const QString& name : classes) {
        const std::optional<QString> page = pathOfHelpFileFor(name);
        EXPECT_EQ(page ? topicOfPath(*page) : QString(), name);
    }
}

} // namespace

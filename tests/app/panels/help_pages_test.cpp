// The pages of Help/ must stay true: their examples run, and give what they promise.
#include "app/formats/text_runs.h"
#include "tests/app/panels/panel_fixture.h"

#include <QDirIterator>
#include <QTextBlock>

namespace {

QStringList allPages()
{
    QStringList paths;
    QDirIterator files(QString::fromStdString(test::sourcePath("Help")), {"*.qzd", "*.html"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        paths += files.next();
    paths.sort();
    return paths;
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
    // Answers what was posted until the server had done all that it was sent.
    std::string awaitServer()
    {
        std::string shown = evaluate(
            "if (Server.default.isRunning) { Server.default.sync { \\synced.postln } } { \\synced }");
        EXPECT_TRUE(runUntil([&] { return (shown += posted()).find("synced") != std::string::npos; }));
        return shown;
    }

    void checkExample(const QString& example)
    {
        SCOPED_TRACE(example.toStdString());
        const std::string answer = evaluate(example.toStdString());
        if (const QString promised = example.section("// => ", 1); !promised.isEmpty()) {
            // A task that an earlier example started may have posted too.
            EXPECT_THAT(QString::fromStdString(answer).split('\n'), testing::Contains(promised));
        }
        EXPECT_THAT(answer + awaitServer(), testing::Not(testing::ContainsRegex("ERROR|FAILURE|WARNING")));
    }
};

TEST_F(HelpPages, EveryExampleRuns)
{
    evaluate("Server.default.options.device = \"null\"");
    for (const QString& path : allPages()) {
        SCOPED_TRACE(path.toStdString());
        QTextDocument page;
        ASSERT_TRUE(readDocument(page, path));
        for (const QString& example : examplesOf(page, hasHtmlExtension(path)))
            checkExample(example);
        choose("Stop");
    }
}

TEST_F(HelpPages, EveryUnitHasOneAndTheStartPageLeadsToThemAll)
{
    EXPECT_EQ(
        evaluate(
            "Class.allClasses.select { |class| class.superclass === OperatorUGen or: { class.superclass === UGen } }"
            ".reject { |class| CocoaDialog.helpFileFor(class.name).notNil }.collect(_.name).sort"),
        "[OperatorUGen, OutputProxy]");

    QSet<QString> targets;
    for (const QString& path : allPages()) {
        QTextDocument page;
        readDocument(page, path);
        for (const TextRun& run : runsOf(page)) {
            if (run.format.isAnchor())
                targets += QFileInfo(path).dir().filePath(run.format.anchorHref());
        }
    }
    EXPECT_THAT(targets.values(), testing::UnorderedElementsAreArray(allPages()));
}

} // namespace

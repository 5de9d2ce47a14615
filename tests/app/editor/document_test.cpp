/*
 * Drives the editor's documents through menu items, dialogs and language code, then checks the
 * text, the files on disk and what was posted. Each test starts with two documents, the post
 * window and the one under test, which language code knows as d; the counts of documents below
 * rest on this. Dialogs are answered while the command that raised them is still pending, and the
 * helpers settle afterwards so that its consequences are in place before the next check.
 */
#include "app/controller.h"
#include "app/documents/post_window.h"
#include "app/editor/commands.h"
#include "app/editor/lazy_layout.h"
#include "lang/compiler/library_driver.h"
#include "lang/runtime/post/post.h"
#include "tests/app/support/editor_fixture.h"
#include "tests/support/files.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>
#include <filesystem>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class Document : public EditorFixture {
protected:
    // Writes the bytes afresh on each call, then opens the path. The result is null if opening
    // fails, so callers check it before use.
    static MyDocument* openFile(const std::string& name, std::string_view bytes)
    {
        test::writeFile(test::scratchPath(name), bytes);
        return openDocument(QString::fromStdString(test::scratchPath(name)));
    }

    // The button must be one that the question offers, as button() gives null for others. A failed
    // ASSERT leaves only this helper, and the test itself goes on.
    static void answer(QMessageBox::StandardButton button)
    {
        auto* question = openDialog<QMessageBox>();
        ASSERT_TRUE(question);
        question->button(button)->click();
        settle();
    }

    static void answerWithPath(const std::string& path)
    {
        auto* dialog = openDialog<QFileDialog>();
        ASSERT_TRUE(dialog);
        // The field is found by its object name inside Qt's own file dialog, so this depends on a
        // native dialog not being used.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
        settle();
    }
};

} // namespace

TEST_F(Document, OpeningAndSavingAPlainFileChangesNoByte)
{
    // The cases are mixed line endings with a no-break space, a byte that is not valid UTF-8, and
    // an empty file without an extension. Each would change if saving normalised the text.
    for (const auto& [name, bytes] : {std::pair{"a.qz", "Sine // é\u00A0\r\n\t1;\n2\r"},
                                      std::pair{"notes.md", "caf\xE9\n"}, std::pair{"README", ""}}) {
        MyDocument* opened = openFile(name, bytes);
        ASSERT_TRUE(opened);
        EXPECT_FALSE(opened->isDocumentEdited());
        EXPECT_FALSE(opened->textView().document()->isUndoAvailable());
        // A file that is gone is written anew, while one that another program changed would be read again.
        std::filesystem::remove(test::scratchPath(name));
        opened->save();
        EXPECT_EQ(test::readFile(test::scratchPath(name)), bytes);
        // Opening a path that is already open must give the existing document, not a second one.
        EXPECT_EQ(openFile(name, bytes), opened);
    }
    // Code is coloured as it is drawn.
    const QTextDocument& code = *documents()[2]->textView().document();
    // The colours live in the layout's drawn formats and not in the document, which is why opening
    // left it unedited with nothing to undo.
    const QList<QTextLayout::FormatRange> colours =
        static_cast<const LazyDocumentLayout*>(code.documentLayout())
            ->drawnFormats()
            ->formatsOf(code.begin());
    EXPECT_TRUE(std::ranges::any_of(colours, [](const QTextLayout::FormatRange& range) {
        return range.start == 0 && range.format.foreground().color().name() == "#0000bf";
    }));
}

TEST_F(Document, ClosingAnEditedDocumentAsksAndMaySaveIt)
{
    evaluate("d.closeAction = { 'closed'.postln }");
    typeText(view(), "1 + 1");
    choose("Close");
    answer(QMessageBox::Cancel);
    EXPECT_EQ(documents().size(), 2);

    document().close();
    answer(QMessageBox::Save);
    // The path has no extension; the file is expected as song.qz.
    answerWithPath(test::scratchPath("song"));
    EXPECT_EQ(test::readFile(test::scratchPath("song.qz")), "1 + 1");
    // The document leaves the list only after the save has finished, so the test waits for it. The
    // variable d still refers to the closed document and must answer that it is not open.
    ASSERT_TRUE(runUntil([] { return documents().size() == 1; }));
    EXPECT_EQ(posted(), "closed\n");
    EXPECT_EQ(evaluate("[d.isOpen, CocoaDocument.all.size]"), "[false, 1]");
}

TEST_F(Document, AFileThatCannotBeReadOrWrittenGivesAMessageAndLosesNothing)
{
    EXPECT_FALSE(openDocument("/no/such/page.html"));
    answer(QMessageBox::Ok);

    typeText(view(), "work");
    // The folder does not exist, so the save chosen below fails. Its message is the second dialog,
    // and the document must stay open and edited.
    document().setFileName("/no/such/folder/a.qz");
    document().close();
    answer(QMessageBox::Save);
    answer(QMessageBox::Ok);
    EXPECT_EQ(documents().size(), 2);
    EXPECT_TRUE(document().isDocumentEdited());
}

TEST_F(Document, QuittingAsksAboutEachEditedDocument)
{
    typeText(view(), "a");
    // With asksToSave off, b raises no question, so two answers cover the three documents.
    evaluate("CocoaDocument(nil, \"b\").asksToSave = false; CocoaDocument(nil, \"c\")");
    bool quit = false;
    reviewEditedDocuments([&] { quit = true; });
    answer(QMessageBox::Discard);
    answer(QMessageBox::Cancel);
    EXPECT_FALSE(quit);

    // Both questions come again, since a Discard in a round that was later cancelled must not have
    // thrown anything away.
    reviewEditedDocuments([&] { quit = true; });
    answer(QMessageBox::Discard);
    answer(QMessageBox::Discard);
    EXPECT_TRUE(quit);
}

TEST_F(Document, TheLanguageMayCloseADocumentUnderItsSheet)
{
    choose("Save As...");
    // The calls after the first close reach a document that is already closing and must do no
    // harm. The sheet has to vanish with its window.
    evaluate("d.close; d.selectLine(1); d.close");
    settle();
    EXPECT_EQ(documents().size(), 1);
    EXPECT_FALSE(openDialog<QDialog>());
}

TEST_F(Document, ThePostWindowShowsPostsAndRefusesToClose)
{
    // Kept so that the end of the test can put back the post window it replaced.
    MyDocument& first = *postWindow();
    choose("Become Post Window");
    evaluate("CocoaDocument.postColor = Color.red; \"a\\nb\"");
    EXPECT_EQ(markedText(), "a\nb\n|");
    EXPECT_EQ(formatAt(view(), 0).foreground().color(), Qt::red);
    EXPECT_FALSE(document().isDocumentEdited());
    // The menu's Close must be refused, which the count of 2 below confirms, whereas d.close from
    // the language does close the window.
    choose("Close");
    choose("Clear Post Window");
    settle();
    EXPECT_EQ(markedText(), "|");
    EXPECT_EQ(documents().size(), 2);

    evaluate("d.close");
    settle();
    EXPECT_FALSE(postWindow());
    // With no post window this text has nowhere to go, and posting it must still work.
    evaluate("\"dropped\"");
    setPostWindow(&first);
}

TEST_F(Document, AFloodOfPostsKeepsItsEndInSightAndAllOfItsText)
{
    MyDocument& first = *postWindow();
    choose("Become Post Window");
    constexpr int numLines = 20'000;
    // In batches that the post buffer holds, as the clock's ticks take them.
    for (int line = 0; line < numLines; ++line) {
        post("line %d\n", line);
        // Flushing at every 2000th line leaves at most 2000 lines waiting, each of 11 characters
        // or fewer, so about 22,000 at a time.
        if (line % 2000 == 0)
            flushPostBuf();
    }
    // A flush takes what it can in its time, which a loaded machine makes little.
    while (!flushPostBuf()) {
    }
    settle();
    EXPECT_TRUE(view().viewport()->rect().contains(view().cursorRect()));
    const QString shown = view().text();
    EXPECT_TRUE(shown.endsWith(QString("line %1\n").arg(numLines - 1)));
    // The answer is posted too.
    evaluate("d.text.size");
    settle();
    EXPECT_EQ(view().text().mid(shown.size()).left(20), QString("%1\n").arg(shown.size()));

    const int early = view().text().indexOf("line 10\n");
    view().setSelectedRange({early, 7});
    settle();
    EXPECT_TRUE(view().viewport()->rect().contains(view().cursorRect()));
    EXPECT_EQ(view().cursorForPosition(view().cursorRect().center()).position(), early + 7);
    setPostWindow(&first);
}

TEST_F(Document, BothViewsOfASplitEditOneText)
{
    typeText(view(), "a");
    choose("Split");
    document().textViews()[1]->setFocus();
    ASSERT_NE(&view(), &document().textView());
    // The second view has its own cursor, still at the start, so the bracket lands before the a.
    typeText(view(), ")");
    choose("Split");
    EXPECT_EQ(&view(), &document().textView());
    EXPECT_EQ(view().text(), ")a");
    // The undo history belongs to the shared text, so the bracket can be undone from the first
    // view after the view it was typed in has gone.
    choose("Undo");
    EXPECT_EQ(view().text(), "a");
}

TEST_F(Document, MakingItPlainDropsEveryFormat)
{
    evaluate("d.text_(\"Sine\").colorSyntax.markUnedited");
    choose("Make Plain Text");
    EXPECT_FALSE(formatAt(view(), 0).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(document().isDocumentEdited());

    // Neither E9 nor FF is valid UTF-8 here, so the file comes back intact only if its original
    // encoding survives the change to rich text and back.
    const std::string bytes = "caf\xE9 \xFF\n";
    MyDocument* opened = openFile("stray.qz", bytes);
    ASSERT_TRUE(opened);
    // Made rich and then plain again, as the menu item does.
    opened->setRichText(true);
    opened->toggleRich();
    EXPECT_FALSE(opened->isRichText());
    opened->textView().document()->setModified(true);
    opened->save();
    EXPECT_EQ(test::readFile(test::scratchPath("stray.qz")), bytes);
}

TEST_F(Document, Prints)
{
    typeText(view(), "1 + 1");
    choose("Print...");
    auto* dialog = openDialog<QPrintDialog>();
    ASSERT_TRUE(dialog);
    // An output file name makes the printer write a PDF instead of sending pages to a device, so
    // it must be set before the dialog is accepted.
    dialog->printer()->setOutputFileName(QString::fromStdString(test::scratchPath("a.pdf")));
    dialog->done(QDialog::Accepted);
    EXPECT_THAT(test::readFile(test::scratchPath("a.pdf")), testing::StartsWith("%PDF"));
}

TEST_F(Document, TheEditorWorksOnWhenTheLibraryDoesNotCompile)
{
    test::writeFile(test::scratchPath("library/broken.qz"), "Broken { oops ");
    const std::string folders[] = {test::scratchPath("library")};
    ASSERT_FALSE(compileLibraryFrom(folders));
    // Takes away the compiler's messages, so that the check below sees just one complaint each
    // from Evaluate and Stop.
    posted();
    typeText(view(), "1 + 1");
    choose("Evaluate");
    choose("Stop");
    const std::string noLibrary = "Library has not been compiled successfully.\n";
    EXPECT_EQ(posted(), noLibrary + noLibrary);

    // This compiles the usual library again, and the text typed while there was none must still be
    // there.
    choose("Recompile Library");
    posted();
    EXPECT_EQ(evaluate("CocoaDocument.all.last.text"), "1 + 1");
}

TEST_F(Document, TheLookUpCommandsAnswer)
{
    setMarkedText("<movedBy>");
    choose("Implementations");
    EXPECT_THAT(posted(), HasSubstr("Rect:movedBy(dx, dy)"));
    setMarkedText("<movedBy>");
    choose("References");
    EXPECT_THAT(posted(), HasSubstr("Rect.qz:"));
    setMarkedText("<Sine>");
    choose("List Help Pages");
    choose("Search Help for Selection");
    EXPECT_THAT(posted(), testing::ContainsRegex("^Help pages .*Help pages that mention 'Sine'"));

    // Object has no superclass, so its line carries no colon. With nothing selected the browser
    // shows the class tree, where two tabs mark a class two levels down.
    for (const auto& [item, selected, shown] :
         {std::tuple{"Class Browser", "Rect", "Rect:movedBy(dx, dy)"},
          std::tuple{"Class Browser", "Node",
                     "Node : Object\n// variables: server, id\n// subclasses: Group, Synth\n"},
          std::tuple{"Class Browser", "Object", "Object\n// variables: \n"},
          std::tuple{"Class Browser", "", "\t\tSequenceableCollection"}}) {
        // Each browser opens as a new document in front, so the one under test must be active
        // again before the selection and the menu item can apply to it.
        document().bringToFront();
        ASSERT_TRUE(runUntil([&] { return document().isActiveWindow(); }));
        setMarkedText(QString("<%1>").arg(selected));
        choose(item);
        EXPECT_THAT(documents().back()->textView().text().toStdString(), HasSubstr(shown)) << posted();
    }
    // A class and method joined by a colon must open the source file with that method selected,
    // indentation included.
    setMarkedText("<Rect:inset>");
    document().sendSelection("openCodeFile");
    EXPECT_THAT(evaluate("CocoaDocument.current.selectedText"), testing::StartsWith("    inset {"));
}

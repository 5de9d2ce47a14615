/*
 * Drives the go-to-line panel and the file dialogs as a user would, and compares what the editor
 * selects or the language posts. The file dialog tests evaluate code that opens a dialog, act on
 * it from deferred work while it is up, and read the post window afterwards. The last test calls
 * the folder listing directly, without a dialog.
 */
#include "app/controller.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "tests/app/panels/panel_fixture.h"

#include <QFileDialog>

namespace {

using GoToLine = PanelFixture;

class FileDialogs : public PanelFixture {
protected:
    // `act` is deferred work, so it runs only if that goes on under the dialog. Answers what was posted.
    std::string runDialog(const std::string& code, const std::function<void(QFileDialog&)>& act)
    {
        evaluate(code);
        deferToMainThread([&] {
            auto* dialog = openDialog<QFileDialog>();
            // A failure here leaves only the lambda; runDialog still settles and returns what was
            // posted.
            ASSERT_TRUE(dialog) << posted();
            act(*dialog);
            // An answer that it did not take must not hang the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        // The deferred lambda holds `act` and this frame by reference, so it has to run before the
        // function returns.
        settle();
        return posted();
    }

    std::string typeIntoDialog(const std::string& code, const QString& text)
    {
        return runDialog(code, [&](QFileDialog& dialog) {
            // Lets a test type bare names such as "b.wav", which are looked up in this folder.
            dialog.setDirectory(scratch(""));
            // This is the object name within Qt's own file dialog; a native dialog has no such
            // child.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            name->setText(text);
            pressKey(*name, Qt::Key_Return);
        });
    }

    // Only base names are posted, so the expected answers do not depend on where the scratch
    // folder is.
    const std::string open =
        "CocoaDialog.open({ |paths| paths.collect(_.basename).postln }, { \\cancelled.postln })";
    const std::string save = "CocoaDialog.save({ |path| path.size.postln }, { \\cancelled.postln })";
};

TEST_F(GoToLine, CountsWrappedLines)
{
    const QString wraps = QString(100, 'm');
    view().setLineWrapMode(QTextEdit::FixedColumnWidth);
    view().setLineWrapColumnOrWidth(70);
    view().setPlainText(wraps + "\nsecond\nlast");
    const std::pair<const char*, const char*> cases[] = {
        {"3", "second\n"}, {"-1", ""}, {"99999999999", "last"}};
    for (const auto& [number, selected] : cases) {
        openPanel("Go to Line...");
        enter(number);
        EXPECT_EQ(view().currentlySelectedText(), selected) << number;
    }

    // Puts the caret inside "second". Text that is not a number is then replaced by the number of
    // the caret's line, 3, and that line is selected.
    view().setSelectedRange({int(wraps.size()) + 3, 0});
    openPanel("Go to Line...");
    enter("where am I?");
    EXPECT_EQ(field(0).text(), "3");
    EXPECT_EQ(view().currentlySelectedText(), "second\n");
}

TEST_F(FileDialogs, AnswerTheLanguage)
{
    test::writeFile(test::scratchPath("é.wav"), "");
    test::writeFile(test::scratchPath("b.wav"), "");
    EXPECT_EQ(typeIntoDialog(open, scratch("é.wav")), "[é.wav]\n");
    EXPECT_EQ(typeIntoDialog(open, "\"é.wav\" \"b.wav\""), "[é.wav, b.wav]\n");
    EXPECT_EQ(runDialog(open, [](QFileDialog& dialog) { pressKey(dialog, Qt::Key_Escape); }), "cancelled\n");

    // The length is spread over two folders because file systems commonly limit a single name to
    // 255 bytes. Writing a file creates the folders, and the padding brings the whole path to
    // exactly 512 characters, the longest that is accepted; one more is refused.
    const std::string folder = test::scratchPath(std::string(200, 'a') + '/' + std::string(200, 'b') + '/');
    test::writeFile(folder + "other", "");
    const QString longest = QString::fromStdString(folder).leftJustified(512, 'c');
    EXPECT_EQ(typeIntoDialog(save, longest), "512\n");
    const std::string refusal = "The chosen path is too long.\n";
    EXPECT_EQ(typeIntoDialog(save, longest + 'c'), refusal + "cancelled\n");
    // The string passed in is where the path goes: one with room for 4 characters is refused, and
    // so is a frozen one with room enough.
    EXPECT_EQ(typeIntoDialog("CocoaDialog.new.prSave(String.new(4))", scratch("new")), refusal);
    EXPECT_EQ(typeIntoDialog("CocoaDialog.new.prSave(String.new(512).deepFreeze)", scratch("new")), refusal);
}

TEST_F(FileDialogs, ARecompilationDropsTheAnswer)
{
    // The library is compiled anew while the dialog is still up, so the rejection that follows
    // must post neither the cancel answer nor an error.
    const std::string shown = runDialog(open, [](QFileDialog& dialog) {
        QZVirtualMachine::sharedInstance().compileLibrary();
        dialog.reject();
    });
    EXPECT_THAT(shown, testing::Not(testing::ContainsRegex("cancelled|ERROR")));
}

TEST_F(FileDialogs, AFolderIsListedAsFarAsThereIsRoom)
{
    for (const char* name : {"tree/b", "tree/a/é", "tree/c"})
        test::writeFile(test::scratchPath(name), "");
    // A link back to its own parent: it is listed as an entry but not followed, or the listing
    // would have no end.
    QFile::link(scratch("tree"), scratch("tree/loop"));
    evaluate("f = \"" + test::scratchPath("tree") + "\"");
    EXPECT_EQ(evaluate("CocoaDialog.pathsBelow(f)"), "[a, a/é, b, c, loop]");
    // Room for two entries gives an error, yet the array keeps the two that fitted, as the next
    // check of `a` shows.
    EXPECT_EQ(failureOf("CocoaDialog.prList(f, nil, a = Array.new(2))"), 5004);
    EXPECT_EQ(evaluate("[a, CocoaDialog.prList(f, 1, []), CocoaDialog.pathsBelow(f ++ 1)]"),
              "[[a, a/é], [], []]");
    EXPECT_EQ(failureOf("CocoaDialog.prList(nil, nil, [])"), 5002);
    EXPECT_EQ(failureOf("CocoaDialog.prList(f, nil, #[1])"), 5005);
    EXPECT_EQ(evaluateWithoutOS("try { CocoaDialog.open } { |error| error.code }"), "5009");
}

} // namespace

// What the editor costs: opening long code files, replacing every match in one, showing a flood of posts
// and keeping the post window within its bound, and doing nothing.

#include "app/application.h"
#include "app/controller.h"
#include "app/documents/document_controller.h"
#include "app/documents/post_window.h"
#include "app/editor/commands.h"
#include "app/find/search.h"
#include "lang/runtime/post/post.h"
#include "tests/support/files.h"
#include "tests/support/qt_application.h"
#include "tests/support/wait.h"

#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int numFileLines = 10'000, numPostedLines = 100'000, linesPerBatch = 2'000, idleSeconds = 5;
constexpr int numMatches = 50'000, numFloodLines = 400'000;
constexpr size_t megabyte = 1 << 20;

// Until the result is on the screen.
template <class Work>
double secondsFor(Work work)
{
    const double start = test::monotonicSeconds();
    work();
    QApplication::processEvents();
    return test::monotonicSeconds() - start;
}

void runEventLoop(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

double idleShareOfACore()
{
    runEventLoop(1);
    const std::clock_t start = std::clock();
    runEventLoop(idleSeconds);
    return double(std::clock() - start) / CLOCKS_PER_SEC / idleSeconds;
}

double secondsToOpen()
{
    std::string code;
    for (int line = 0; line < numFileLines; ++line)
        code += "\tSynth(\\ping, [\\freq, " + std::to_string(line) + "]).set(\"level\", nil); // a note\n";
    const std::string path = test::scratchPath("long.qz");
    test::writeFile(path, code);
    return secondsFor([&] { openDocument(QString::fromStdString(path)); });
}

// Lines of code of about 60 bytes, up to that size.
std::string codeOfSize(size_t bytes)
{
    std::string code;
    for (int line = 0; code.size() < bytes; ++line)
        code += "\tSynth(\\ping, [\\freq, " + std::to_string(line) + "]).set(\"level\", nil); // a note\n";
    return code;
}

MyDocument* openCode(const std::string& name, const std::string& code)
{
    const std::string path = test::scratchPath(name);
    test::writeFile(path, code);
    return openDocument(QString::fromStdString(path));
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(megabyte);
}

void replaceAllInFiveMegabytes()
{
    std::string code = codeOfSize(5 * megabyte);
    // Every so many lines holds the word that is replaced.
    const size_t lineLength = code.find('\n') + 1, every = code.size() / lineLength / numMatches;
    for (size_t line = 0; line < size_t(numMatches); ++line)
        code.replace(line * every * lineLength + 1, 5, "Sinth");
    MyDocument* document = openCode("replace.qz", code);
    QZTextView& view = document->textView();
    const Search search{"Sinth", "Synth"};
    size_t count = 0;
    const double seconds = secondsFor([&] {
        count = replaceMatches(view, findAll(view.text(), {0, view.length()}, search));
    });
    std::printf("replace all %6zu matches in 5 MB %6.2f s   goal 1 s\n", count, seconds);
    document->closeWindow();
}

double secondsForKey(QZTextView& view, int key, Qt::KeyboardModifiers modifiers = {},
                     const QString& text = {})
{
    return secondsFor([&] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&view, &release);
    });
}

// The keys of the largest file, each with what it shows.
void moveThrough(QZTextView& view)
{
    std::printf("   Ctrl+End %6.3f s", secondsForKey(view, Qt::Key_End, Qt::ControlModifier));
    secondsForKey(view, Qt::Key_Home, Qt::ControlModifier);
    std::printf("   Page Down %6.3f s", secondsForKey(view, Qt::Key_PageDown));
    std::printf("   Go to Line %6.3f s",
                secondsFor([&] { selectLine(view, view.document()->blockCount() / 2); }));
    std::printf("   a typed key %6.3f s", secondsForKey(view, Qt::Key_A, {}, "a"));
    // Each indents, the first after a "{", the second to the line of the "{" that it closes.
    secondsForKey(view, Qt::Key_BraceLeft, {}, "{");
    std::printf("   Return %6.3f s", secondsForKey(view, Qt::Key_Return, {}, "\r"));
    std::printf("   } %6.3f s   goal 0.1 s each\n", secondsForKey(view, Qt::Key_BraceRight, {}, "}"));
}

void openBigFiles()
{
    for (const size_t megabytes : {1, 5, 20}) {
        const std::string code = codeOfSize(megabytes * megabyte);
        // Memory that earlier work freed would stay resident, and the document would take it without
        // counting.
        malloc_trim(0);
        const double before = residentMegabytes();
        MyDocument* document = nullptr;
        const double seconds = secondsFor([&] { document = openCode("big.qz", code); });
        std::printf("open and show %2zu MB              %6.2f s   goal %d s, %5.0f MB more   goal %zu MB\n",
                    megabytes, seconds, megabytes < 20 ? 1 : 3, residentMegabytes() - before, 4 * megabytes);
        if (megabytes == 20)
            moveThrough(document->textView());
        document->textView().document()->setModified(false);
        document->closeWindow();
        QApplication::processEvents();
    }
}

// Select All offers the text to X's primary selection, and Copy to the clipboard; the rich forms of either
// are made only when asked for, as a paste into a rich text of the whole 2 MB does here.
void copyBigFiles()
{
    for (const size_t megabytes : {2, 20}) {
        MyDocument* document = openCode("big.qz", codeOfSize(megabytes * megabyte));
        QZTextView& view = document->textView();
        const double selectAll = secondsForKey(view, Qt::Key_A, Qt::ControlModifier);
        const double copy = secondsForKey(view, Qt::Key_C, Qt::ControlModifier);
        std::printf("select all %2zu MB %6.3f s, copy %6.3f s", megabytes, selectAll, copy);
        if (megabytes == 2) {
            const QMimeData* copied = QApplication::clipboard()->mimeData();
            std::printf(", its HTML and RTF %6.2f s", secondsFor([&] { copied->html(); }));
        }
        std::printf("\n");
        document->closeWindow();
        QApplication::processEvents();
    }
}

// Long enough to pass the post window's bound several times over.
void floodThePostWindow()
{
    const auto flood = [](int lines) {
        for (int line = 1; line <= lines; ++line) {
            post("line %d of a long flood of posts\n", line);
            if (line % linesPerBatch == 0) {
                while (!flushPostBuf()) {
                }
                QApplication::processEvents();
            }
        }
    };
    // The first floods fill the window up to its bound and the allocator's free lists; then it stays level.
    for (int round = 0; round < 2; ++round)
        flood(numFloodLines);
    const double before = residentMegabytes();
    const double seconds = secondsFor([&] { flood(numFloodLines); });
    std::printf(
        "post %6d lines more past the bound %6.2f s, %5.0f MB more   goal 0 MB (bound %d characters)\n",
        numFloodLines, seconds, residentMegabytes() - before, postWindowLimit);
}

void postInBatches()
{
    for (int line = 1; line <= numPostedLines; ++line) {
        post("line %d of the flood\n", line);
        if (line % linesPerBatch == 0) {
            while (!flushPostBuf()) {
            }
            QApplication::processEvents();
        }
    }
}

} // namespace

int main()
{
    test::qtApplication();
    launchApplication({});
    std::printf("idle                           %6.2f %%   goal 2 %% of a core\n", 100 * idleShareOfACore());
    std::printf("open and colour %6d lines   %6.2f s   goal 1 s\n", numFileLines, secondsToOpen());
    // The part of the file that is out of sight is laid out in idle time.
    runEventLoop(1);
    std::printf("post %6d lines              %6.2f s   goal 1 s\n", numPostedLines,
                secondsFor(postInBatches));
    const double lineSeconds = secondsFor([] {
        post("one more\n");
        flushPostBuf();
    });
    std::printf("post one line after those      %6.2f ms\n", 1000 * lineSeconds);
    replaceAllInFiveMegabytes();
    openBigFiles();
    copyBigFiles();
    floodThePostWindow();
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
}

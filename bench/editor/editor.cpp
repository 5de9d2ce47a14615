// What the editor costs: opening a long code file, showing a flood of posts, and doing nothing.

#include "app/application.h"
#include "app/controller.h"
#include "app/documents/document_controller.h"
#include "lang/runtime/post/post.h"
#include "tests/support/files.h"
#include "tests/support/qt_application.h"
#include "tests/support/wait.h"

#include <QEventLoop>
#include <ctime>

namespace {

constexpr int numFileLines = 10'000, numPostedLines = 100'000, linesPerBatch = 2'000, idleSeconds = 5;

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
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
}

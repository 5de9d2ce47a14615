// How many frames a second the language can draw into a user view, at a thousand segments each.

#include "app/application.h"
#include "app/controller.h"
#include "gui/windows/window/view_window.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "tests/support/qt_application.h"
#include "tests/support/wait.h"

#include <QWindow>

namespace {

constexpr int numFrames = 200, goalFrameRate = 60;

// A curve that winds through a view of 800 by 600, in segments of about 20 pixels.
constexpr const char* openWindow = R"(
    w = QZWindow("Segments", Rect(0, 0, 800, 600)).front;
    v = QZUserView(w, Rect(0, 0, 800, 600)).background_(Color.white);
    p = { |i| Point(sin(i * 0.05 + (v.frame / 60)) * 380 + 400, sin(i * 0.07) * 280 + 300) };
)";

constexpr struct {
    const char* name;
    const char* code;
} drawings[] = {
    {"one path", "1001.do { |i| Pen.lineTo(p.(i)) }; Pen.stroke"},
    {"one path, 3 wide", "1001.do { |i| Pen.lineTo(p.(i)) }; Pen.width_(3).stroke"},
    {"a colour for each", "1000.do { |i| Pen.strokeColor_(Color(i / 1000)).strokeLine(p.(i), p.(i + 1)) }"},
};

void interpret(const std::string& code)
{
    QZVirtualMachine::sharedInstance().setCmdLine(code);
    QZVirtualMachine::sharedInstance().sendMain("interpretCmdLine");
    runDeferredOperations();
    QApplication::processEvents();
}

} // namespace

int main()
{
    test::qtApplication();
    launchApplication({});
    interpret(openWindow);
    ViewWindow& window = *liveNatives<ViewWindow>().at(0);
    // Until the display has mapped the window, a repaint draws nothing.
    if (!test::waitUntil([&] {
            QApplication::processEvents();
            return window.windowHandle() && window.windowHandle()->isExposed();
        })) {
        std::printf("the window never appeared\n");
        return 1;
    }

    std::printf("a user view drawing 1000 segments, in frames a second\n");
    for (const auto& [name, code] : drawings) {
        interpret(std::string("v.drawAction = { ") + code + " }");
        const double start = test::monotonicSeconds();
        for (int frame = 0; frame < numFrames; ++frame)
            window.repaint();
        const double rate = numFrames / (test::monotonicSeconds() - start);
        std::printf("  %-20s %5.0f   goal %d\n", name, rate, goalFrameRate);
    }
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
}

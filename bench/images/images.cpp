// How fast images are filled, filtered and shown, and how much memory a chain of filters takes.

#include "app/application.h"
#include "app/controller.h"
#include "gui/windows/window/view_window.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "tests/support/qt_application.h"
#include "tests/support/wait.h"

#include <QWindow>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Measures image work by sending snippets of the language to the interpreter in this same process
// and timing each on a monotonic clock. The program first starts the application and leaves a
// 12-megapixel image in `a` and a compiled kernel in `k`, which later snippets use by name, so
// that setup has to come before them. A table of single operations runs next, then two heavier
// snippets whose peak memory is read as well, and last a window that is repainted over and over.
// Deferred operations and pending events are run after each snippet, so their time counts towards
// it.
void interpret(const std::string& code)
{
    QZVirtualMachine::sharedInstance().setCmdLine(code);
    QZVirtualMachine::sharedInstance().sendMain("interpretCmdLine");
    runDeferredOperations();
    QApplication::processEvents();
}

double secondsFor(const std::string& code)
{
    const double start = test::monotonicSeconds();
    interpret(code);
    return test::monotonicSeconds() - start;
}

// A line of the process's status, such as the memory that it holds (VmRSS) or has held at most since that
// was last reset (VmHWM), in megabytes.
double megabytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The extra character skipped is the colon, and `stod` passes over the blanks and stops
        // before the unit: "VmRSS:  204800 kB" gives 204800 / 1024 = 200.
        if (line.starts_with(field))
            return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    // Reached when no line begins with the field, or when the file can't be opened.
    return 0;
}

constexpr struct {
    const char* name;
    const char* code;
    // In seconds. Zero means that there is no goal, and a negative value means that the goal is
    // the time of the pen's fill, which therefore has to stay the first row.
    double goal;
} timings[] = {
    {"a pen's fill, 8000 x 8000",
     "QZImage(8000, 8000).draw { Pen.fillColor = Color.red; Pen.fillRect(Rect(0, 0, 8000, 8000)) }.free", 0},
    {"filled, 8000 x 8000", "QZImage.filled(8000, 8000, Color.red).free", -1},
    {"blur of 12 MP, radius 3", "a.filtered(\\CIGaussianBlur, [radius: 3]).sync.free", 0},
    {"blur of 12 MP, radius 10", "a.filtered(\\CIGaussianBlur, [radius: 10]).sync.free", 0.3},
    {"blur of 12 MP, radius 50", "a.filtered(\\CIGaussianBlur, [radius: 50]).sync.free", 0},
    {"a blur cropped to 100 x 100",
     "a.filteredBy([QZImageFilter(\\CIGaussianBlur, [radius: 10])], Rect(0, 0, 100, 100)).sync.free", 0.05},
    {"a kernel cropped to 100 x 100", "a.processed(k, Rect(0, 0, 100, 100)).sync.free", 0.05},
};

constexpr const char* chain = R"(
    a.filteredBy([\CIGaussianBlur, \CIColorInvert, \CISharpen, \CIHueAdjust, \CIColorControls,
        \CIGaussianBlur, \CIColorInvert, \CIMonochrome, \CIGammaAdjust, \CISepiaTone]
        .collect { |name| QZImageFilter(name) }).sync.free)";

// Each block of the crop needs thousands of pixels around it from every blur below the last.
constexpr const char* wideCrop = R"(
    a.filteredBy([QZImageFilter(\CIConstantColor)] ++ (1..8).collect {
        QZImageFilter(\CIGaussianBlur, [radius: 100]) }, Rect(0, 0, 600, 600)).sync.free)";

// The time of the code, and the most memory that it held above what the process held before, in megabytes.
std::pair<double, double> costOf(const std::string& code)
{
    const double before = megabytes("VmRSS");
    // Writing 5 resets VmHWM to the memory held now; otherwise an earlier, higher peak would be
    // reported. The temporary stream closes at the end of this statement, so the reset takes place
    // before the code runs.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double seconds = secondsFor(code);
    return {seconds, megabytes("VmHWM") - before};
}

} // namespace

int main()
{
    test::qtApplication();
    launchApplication({});
    interpret(
        "a = QZImage(4000, 3000).draw { Pen.fillColor = Color.blue; Pen.fillOval(Rect(100, 100, 3800, 2800)) };"
        "k = QZImageKernel(\"kernel vec4 dim(sampler s) { return sample(s, samplerCoord(s)) * 0.5; }\", [a])"
        ".compile");

    std::printf("images, in seconds\n");
    double penFill = 0;
    for (const auto& [name, code, goal] : timings) {
        const double seconds = secondsFor(code);
        // Keeps the first time that isn't zero, so later rows leave the pen's time as it is.
        penFill = penFill ? penFill : seconds;
        if (goal < 0)
            std::printf("  %-32s %6.3f   goal %.3f (the pen's)\n", name, seconds, penFill);
        else if (goal > 0)
            std::printf("  %-32s %6.3f   goal %.3f\n", name, seconds, goal);
        else
            std::printf("  %-32s %6.3f\n", name, seconds);
    }

    // Four bytes a pixel make 45.8 MB, so the goal of three images is about 137 MB, where ten
    // results held at once would take about 458 MB.
    const double image = 4000.0 * 3000 * 4 / (1 << 20);
    const auto [seconds, peak] = costOf(chain);
    std::printf("  %-32s %6.3f\n", "a chain of 10 filters, 12 MP", seconds);
    std::printf("  %-32s %6.0f MB   goal %.0f (three images)\n", "its peak above the start", peak, 3 * image);
    const auto [cropSeconds, cropPeak] = costOf(wideCrop);
    std::printf("  %-32s %6.3f\n", "8 radius-100 blurs, 600 x 600", cropSeconds);
    std::printf("  %-32s %6.0f MB\n", "their peak above the start", cropPeak);

    interpret(R"(w = QZWindow("Blur", Rect(0, 0, 640, 360)).front; b = QZImage(640, 360).draw {
        Pen.fillColor = Color.green; Pen.fillOval(Rect(100, 50, 440, 260)) };
        v = QZUserView(w, Rect(0, 0, 640, 360)).drawAction_ {
            b.filtered(\CIGaussianBlur, [radius: 10]).drawAt(Point(0, 0)) })");
    ViewWindow& window = *liveNatives<ViewWindow>().at(0);
    // Exposure arrives as an event, so events are processed on each try. The handle is tested
    // first because it is null until the native window exists.
    if (!test::waitUntil([&] {
            QApplication::processEvents();
            return window.windowHandle() && window.windowHandle()->isExposed();
        })) {
        std::printf("the window never appeared\n");
        return 1;
    }
    constexpr int frames = 100;
    const double start = test::monotonicSeconds();
    // `repaint` paints before it returns, whereas `update` could merge several requests into one
    // paint, so the count of frames holds.
    for (int frame = 0; frame < frames; ++frame)
        window.repaint();
    std::printf("  %-32s %6.0f   goal 60\n", "a blurred 640 x 360 view, fps",
                frames / (test::monotonicSeconds() - start));
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
}

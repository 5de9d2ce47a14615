// What it costs to redraw ten minutes of stereo sound, right after a change of zoom and from the cache.

#include "app/application.h"
#include "app/controller.h"
#include "gui/views/tree/top_view.h"
#include "platform/desktop/graphics/bitmap.h"
#include "platform/sound_files/sound_file.h"
#include "tests/support/files.h"
#include "tests/support/qt_application.h"
#include "tests/support/wait.h"

#include <random>

namespace {

// Ten minutes make 26,460,000 frames, so with the whole file in view each of the 1200 columns
// stands for 22,050 of them.
constexpr int sampleRate = 44100, numChannels = 2, numSeconds = 600;
constexpr int width = 1200, height = 400;
// An odd number gives the sorted times one middle element: index 10, with ten on either side.
constexpr int numRuns = 21;
constexpr int goalMilliseconds = 16;

// Loud noise makes every column as tall as it can be.
void writeNoise(const std::string& path)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = numChannels;
    info.format = soundFileFormat("WAV", "int16");
    const OwnedSoundFile file = openSoundFile(path.c_str(), SFM_WRITE, info);
    // The default seed makes every run of the program write the same samples.
    std::minstd_rand random;
    std::vector<float> samples(sampleRate * numChannels);
    for (int second = 0; second < numSeconds; ++second) {
        std::ranges::generate(samples, [&] { return std::uniform_real_distribution(-0.9f, 0.9f)(random); });
        // The count is in frames, not samples: 44,100 here, for a buffer of 88,200 interleaved
        // values.
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

void evaluate(const std::string& code)
{
    QZVirtualMachine::sharedInstance().setCmdLine(code);
    QZVirtualMachine::sharedInstance().sendMain("interpretPrintCmdLine");
}

// The change is evaluated before the clock starts, so only the drawing is timed. A zoom is set
// anew before each drawing, while "nil" leaves the view as the last drawing left it.
double medianMillisecondsToDraw(const std::string& change)
{
    Bitmap picture(width, height);
    std::vector<double> times;
    for (int run = 0; run < numRuns; ++run) {
        evaluate(change);
        const double start = test::monotonicSeconds();
        GraphicsContext context(picture.image());
        liveNatives<QZTopView>().front()->drawForHost(context, {0, 0, width, height});
        times.push_back(1000 * (test::monotonicSeconds() - start));
    }
    std::ranges::sort(times);
    return times[numRuns / 2];
}

} // namespace

int main()
{
    test::qtApplication();
    launchApplication({});
    const std::string path = test::scratchPath("noise.wav");
    writeNoise(path);

    const double start = test::monotonicSeconds();
    // The interpreter keeps v and z between calls: the loop below sets v.xZoom and computes from
    // z, the zoom read just after loading.
    evaluate("b = Rect(0, 0, " + std::to_string(width) + ", " + std::to_string(height) + ");"
             + "v = QZSoundFileView(QZTopView(nil, b), b).load(\"" + path + "\"); z = v.xZoom");
    std::printf("reading the file: %.2f s\n", test::monotonicSeconds() - start);

    std::printf("a redraw of %d by %d pixels, goal %d ms\n", width, height, goalMilliseconds);
    for (const char* zoom : {"z * 4", "z", "z / 10", "z / 100", "1", "0.1"}) {
        // This has to come before the second measurement, which redraws at the zoom set here. As
        // two arguments of one printf, the calls could run in either order.
        const double fresh = medianMillisecondsToDraw(std::string("v.xZoom = ") + zoom);
        std::printf("  zoom %-8s %6.2f ms   from the cache %6.2f ms\n", zoom, fresh,
                    medianMillisecondsToDraw("nil"));
    }
    std::printf("  (z shows the whole file)\n");
}

// How late a task runs that reschedules itself every 5 ms, and whether its logical time stays exact; then
// what a task costs that asks to run again at once, which lets the other clocks in between its runs, and
// whether a task of 1000 events a second beside it stays on time; then how long tasks wait while another
// allocates fast beside much that lives, and while another posts to a pipe that nobody reads.

#include "bench/clock/bare_ticker.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr double goalMilliseconds = 1;

// Posts the events per second of the task on the runaway clock `r`, if there is one, then whether every
// step of the task on `c` was exact, then each of its wake-ups' lateness in seconds.
constexpr const char* program = R"(|step|
    var count = 1000, lateness = Array.new(count), expected, exact = true, runs = 0, start;
    r !? { start = Process.elapsedTime; r.sched(0) { runs = runs + 1; 0 } };
    c.sched(step) { |beats, seconds|
        lateness.add(Process.elapsedTime - seconds);
        exact = exact and: { (expected ? beats) == beats };
        expected = beats + step;
        if (lateness.size == count) {
            r !? { r.clear; (runs / (Process.elapsedTime - start)).postln };
            exact.postln;
            lateness.do(_.postln);
            "done".postln
        } { step }
    };
    nil
)";

// Posts the events per second of a task that asks to run again at once, alone on its clock `r`. It does
// what the one beside the task of 1000 events a second does, and counts as far.
constexpr const char* runawayAlone = R"(
    var runs = 0, start = Process.elapsedTime;
    r.sched(0) {
        runs = runs + 1;
        if (runs < 5000000) { 0 } { (runs / (Process.elapsedTime - start)).postln; "done".postln; nil }
    };
    nil
)";

// For 30 s beside 200 MB that lives, a task allocates 1000 Arrays of 120 slots every 20 ms (some 50 MB a
// second, one in fifty kept in place of an old one), a routine ticks every 1 ms and another reads a small
// file four times a second. They share one clock, so a tick due while another task runs waits for that
// run, collection inside it included: its stall is the part of its lateness beyond the others' runs.
// Posts "ticking" when the tasks begin; at the end, the longest gap between ticks, the longest lateness of a
// tick, the longest stall and how many times the tick stalled over 5 ms, the longest run of the allocating
// task and how many of its runs took over 5 ms, and the longest read, all in seconds.
constexpr const char* besideGarbage = R"(
    var live = Array.fill(200000) { Array.newClear(120) }, path = File.prMakeTemporary(".read"), tasks;
    var gapWorst = 0, lateWorst = 0, stallWorst = 0, stallsOver = 0, batchWorst = 0, batchesOver = 0;
    var fileWorst = 0, last, stalled = false, ran = List.new;
    var timed = { |function|
        var begin = Process.elapsedTime, end;
        function.value;
        end = Process.elapsedTime;
        ran.add(begin).add(end);
        end - begin
    };
    var tick = {
        var now = Process.elapsedTime, due = thisThread.seconds, others = 0, stall;
        ran.pairsDo { |begin, end| others = others + (end - begin.max(due)).max(0) };
        ran.clear;
        stall = now - due - others;
        // The ticks that catch up after a stall stall as well: they count as one.
        if (stall > 0.005 and: stalled.not) { stallsOver = stallsOver + 1 };
        stalled = stall > 0.005;
        stallWorst = stallWorst.max(stall);
        lateWorst = lateWorst.max(now - due);
        last !? { gapWorst = gapWorst.max(now - last) };
        last = now;
        0.001
    };
    var allocate = {
        1000.do { |i| if (i % 50 == 0) { live[200000.rand] = Array.newClear(120) } { Array.newClear(120) } }
    };
    var allocating = {
        var took = timed.(allocate);
        batchWorst = batchWorst.max(took);
        if (took > 0.005) { batchesOver = batchesOver + 1 };
        0.02
    };
    var reading = { fileWorst = fileWorst.max(timed.({ File.use(path, "r", _.readAll) })); 0.25 };
    File.use(path, "w", _.write("a small file"));
    // The tasks start from now, not from when this code began, before the live objects were made.
    SystemClock.schedAbs(Process.elapsedTime) {
        tasks = [tick, allocating, reading].collect { |step| Routine { loop { step.value.wait } }.play };
        "ticking".postln;
        SystemClock.sched(30) {
            tasks.do(_.stop);
            File.delete(path);
            [gapWorst, lateWorst, stallWorst, stallsOver, batchWorst, batchesOver, fileWorst].do(_.postln);
            "done".postln;
            nil
        };
        nil
    };
    nil
)";

// What a thread that ran beside the language, and was stopped, saw of the machine.
void printBareTicker(const BareTicker& bareTicker)
{
    std::printf("    a thread that only ticks, outside the language%s: longest lateness %6.2f ms (%d times "
                "over 5 ms)\n",
                bareTicker.isRealTime() ? "" : " (without real-time priority)", bareTicker.worst() * 1000,
                bareTicker.timesLate());
}

// For 3 s a routine posts 200 lines of 200 bytes every 10 ms, and another on the same clock ticks every
// 5 ms and then writes its longest lateness in seconds to `report`, since standard output is a pipe whose
// reader sleeps meanwhile. Posting waits for nobody, so the tick waits only for the posting routine's runs.
std::string besideUnreadPosts(const std::string& report)
{
    return R"(
        var line = String.fill(199, $a), late = 0, start = Process.elapsedTime;
        Routine { loop { 200.do { line.postln }; 0.01.wait } }.play;
        Routine { loop {
            late = late.max(Process.elapsedTime - thisThread.seconds);
            if (Process.elapsedTime - start > 3) { File.use(")"
           + report + R"(", "w", _.write(late.asString)); 0.exit };
            0.005.wait } }.play;
    )";
}

std::optional<double> measureBesideUnreadPosts()
{
    const std::string piece = test::scratchPath("unread.qz"), report = test::scratchPath("unread lateness");
    test::writeFile(piece, besideUnreadPosts(report));
    const std::string command =
        "'" + test::binPath("qzlang") + "' --wait '" + piece + "' | (sleep 5; cat >/dev/null)";
    BareTicker bareTicker;
    const test::Outcome outcome = test::run({"sh", "-c", command});
    bareTicker.stop();
    double late = 0;
    if (outcome.status != 0 || !(std::istringstream(test::readFile(report)) >> late)) {
        std::printf("qzlang failed:\n%s", outcome.output.c_str());
        return std::nullopt;
    }
    std::printf("  a 5 ms tick: longest lateness %6.2f ms\n", late * 1000);
    printBareTicker(bareTicker);
    return late;
}

// What qzlang posts after the value of its command, which is the first line. With `beside`, the code
// posts "ticking" when its tasks begin, and a bare ticker runs from then until it is done.
std::optional<std::istringstream> run(const std::string& code, std::optional<BareTicker>* beside = nullptr)
{
    test::Process qzlang({test::binPath("qzlang"), "--wait", "-e", code});
    constexpr std::string_view ticking = "ticking\n";
    if (beside && qzlang.waitForOutput(ticking))
        beside->emplace();
    const bool finished = qzlang.waitForOutput("done\n");
    if (beside && *beside)
        (*beside)->stop();
    const test::Outcome outcome = qzlang.stop();
    if (!finished || (beside && !*beside)) {
        std::printf("qzlang failed:\n%s", outcome.output.c_str());
        return std::nullopt;
    }
    const size_t posted =
        beside ? outcome.output.find(ticking) + ticking.size() : outcome.output.find('\n') + 1;
    return std::istringstream(outcome.output.substr(posted));
}

void printPerEvent(const char* what, double eventsPerSecond)
{
    std::printf("  %-48s %6.2f us an event, %9.0f a second\n", what, 1e6 / eventsPerSecond, eventsPerSecond);
}

struct Measured {
    bool exact = false;
    double runawayRate = 0; // events a second
};

// `runaway`, when given, is the clock of a task that asks to run again at once meanwhile.
std::optional<Measured> measure(const std::string& name, const std::string& clock, double step,
                                const std::string& runaway = "nil")
{
    auto output =
        run("c = " + clock + "; r = " + runaway + "; {" + program + "}.value(" + std::to_string(step) + ")");
    if (!output)
        return std::nullopt;
    Measured measured;
    if (runaway != "nil")
        *output >> measured.runawayRate;
    *output >> std::boolalpha >> measured.exact;
    std::vector<double> milliseconds;
    for (double seconds; *output >> seconds;)
        milliseconds.push_back(seconds * 1000);
    if (milliseconds.empty())
        return std::nullopt;
    std::ranges::sort(milliseconds);
    std::printf("  %-12s least %6.3f   median %6.3f   99%% %6.3f   most %6.3f   logical time %s\n",
                name.c_str(), milliseconds.front(), milliseconds[milliseconds.size() / 2],
                milliseconds[milliseconds.size() * 99 / 100], milliseconds.back(),
                measured.exact ? "exact" : "DRIFTED");
    return measured;
}

std::optional<double> measureAlone(const std::string& name, const std::string& clock)
{
    auto output = run("r = " + clock + "; {" + runawayAlone + "}.value");
    double rate = 0;
    if (!output || !(*output >> rate))
        return std::nullopt;
    printPerEvent(name.c_str(), rate);
    return rate;
}

bool isExact(const std::optional<Measured>& measured)
{
    return measured && measured->exact;
}

} // namespace

int main()
{
    std::printf("lateness in ms of a task every 5 ms; the goal for 99%% is %g ms, on an idle machine\n",
                goalMilliseconds);
    if (!isExact(measure("system clock", "SystemClock", 0.005))
        || !isExact(measure("tempo clock", "TempoClock(1)", 0.005)))
        return 1;

    std::printf("\na task that asks to run again at once, alone on its clock\n");
    const std::optional<double> systemAlone = measureAlone("system clock", "SystemClock");
    const std::optional<double> tempoAlone = measureAlone("tempo clock", "TempoClock.new");
    if (!systemAlone || !tempoAlone)
        return 1;

    std::printf(
        "\nlateness in ms of 1000 events a second, beside a task that asks to run again at once on the "
        "other clock,\nand what letting them in costs that task\n");
    const struct {
        const char* name;
        const char* clock;
        const char* runaway;
        double runawayAlone;
    } pairs[] = {{"system clock", "SystemClock", "TempoClock.new", *tempoAlone},
                 {"tempo clock", "TempoClock(1)", "SystemClock", *systemAlone}};
    for (const auto& pair : pairs) {
        const std::optional<Measured> measured = measure(pair.name, pair.clock, 0.001, pair.runaway);
        if (!isExact(measured))
            return 1;
        printPerEvent("    the task that runs again at once", measured->runawayRate);
        std::printf("    which is %+.1f %% against its rate alone\n",
                    (measured->runawayRate / pair.runawayAlone - 1) * 100);
    }

    std::printf("\nbeside 200 MB that lives and 50 MB a second of garbage, for 30 s (goal: 5 ms)\n");
    std::optional<BareTicker> bareTicker;
    auto output = run(std::string("{") + besideGarbage + "}.value", &bareTicker);
    double gap = 0, late = 0, stall = 0, stallsOver = 0, batch = 0, batchesOver = 0, file = 0;
    if (!output || !(*output >> gap >> late >> stall >> stallsOver >> batch >> batchesOver >> file))
        return 1;
    std::printf("  a 1 ms tick: longest gap %6.2f ms, longest lateness %6.2f ms\n", gap * 1000, late * 1000);
    std::printf("    longest stall beyond the other tasks' runs %6.2f ms (%g times over 5 ms)\n",
                stall * 1000, stallsOver);
    printBareTicker(*bareTicker);
    std::printf(
        "  longest run of 1000 allocations %6.2f ms (%g over 5 ms), longest read of a file %6.2f ms\n",
        batch * 1000, batchesOver, file * 1000);

    std::printf("\nbeside 4 MB a second of posts to a pipe that nobody reads, for 3 s (goal: 5 ms)\n");
    return measureBesideUnreadPosts() ? 0 : 1;
}

// The same programs in `qzlang` and in Lua 5.4, as ratios of processor time; then the library's
// operations beside Lua's or Python's, and its work on deep structures, each at a size and its double.

#include "foundation/files/paths.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

constexpr const char* programs[] = {"calls", "sends", "trees", "floats", "dictionaries", "routines"};
constexpr int numRuns = 7;
constexpr double goalMean = 1.0;
constexpr double goalWorst = 1.5;

// The programs' classes are compiled as a user's extension, in a home folder of our own.
void installClasses()
{
    setenv("HOME", test::scratchPath().c_str(), 1);
    test::writeFile(qz_GetUserExtensionDirectory() + "/classes.qz",
                    test::readFile(test::sourcePath("bench/language/classes/classes.qz")));
}

struct Comparison {
    test::Outcome ours, lua;
};

// The two take turns, so that both meet the same load. That only ever adds time: the fastest run counts.
Comparison compare(const std::string& path)
{
    std::vector<test::Outcome> ours, lua;
    for (int i = 0; i < numRuns; ++i) {
        ours.push_back(test::run({test::binPath("qzlang"), path + ".qz"}));
        lua.push_back(test::run({"lua5.4", path + ".lua"}));
    }
    return {std::ranges::min(ours, {}, &test::Outcome::cpuSeconds),
            std::ranges::min(lua, {}, &test::Outcome::cpuSeconds)};
}

// A library program is written in bench/language/library/ with SIZE and WORK in place of numbers. With
// WORK 0 it does all but the operation measured, and its time is taken off. A program that reads what
// it wrote is run once with WORK 2 to write it, so that the memory of what was written is not counted
// with the reading, in a language that frees it at once or in one that collects it later.
struct LibraryProgram {
    const char* name;
    const char* against; // the other program, or null for a growth only
    int size;
    bool linear = true; // false for work that is quadratic in every language, as rebuilding a String
    bool writesFirst = false;
};

// The sizes make the other language take a good part of a second, so that the load of other programs
// matters less.
constexpr LibraryProgram libraryPrograms[] = {
    {"heap_strings", "lua5.4", 40000, false},
    {"heap_arrays", "lua5.4", 2000},
    {"heap_join", "lua5.4", 4'000'000},
    {"to_upper", "lua5.4", 50'000'000},
    {"sort_floats", "lua5.4", 1'000'000},
    {"dictionary_equality", "python3", 500'000},
    {"remove_keys", "lua5.4", 2'000'000},
    {"integers_as_string", "python3", 2'000'000},
    {"read_archive", "python3", 200'000, true, true},
    {"deep_flatten", nullptr, 100'000},
    {"deep_as_string", nullptr, 100'000},
    {"deep_dictionaries", nullptr, 100'000},
    {"deep_compile_string", nullptr, 100'000},
};
constexpr int numLibraryRuns = 5;
constexpr double goalLibraryRatio = 2.0;
// Twice the size takes twice the time when the work is linear; four times when it is quadratic.
constexpr double goalGrowth = 2.5;

const char* extensionOf(const char* program)
{
    return std::string_view(program) == "python3"  ? ".py"
           : std::string_view(program) == "lua5.4" ? ".lua"
                                                   : ".qz";
}

struct Cost {
    double seconds = 0;
    double megabytes = 0; // the peak, beyond that without the operation
    std::string output;
};

// The fastest of a few runs, with the operation and without.
Cost measure(const LibraryProgram& program, const char* interpreter, int size)
{
    const std::string source =
        test::readFile(test::sourcePath("bench/language/library/") + program.name + extensionOf(interpreter));
    const std::string command =
        std::string_view(interpreter) == "qzlang" ? test::binPath("qzlang") : interpreter;
    const auto programWith = [&](int work) {
        const std::string path =
            test::scratchPath(std::string(program.name) + std::to_string(work) + extensionOf(interpreter));
        test::writeFile(
            path, std::regex_replace(std::regex_replace(source, std::regex("SIZE"), std::to_string(size)),
                                     std::regex("WORK"), std::to_string(work)));
        return path;
    };
    if (program.writesFirst)
        test::run({command, programWith(2)});
    std::vector<test::Outcome> runs[2];
    for (int work = 0; work < 2; ++work) {
        const std::string path = programWith(work);
        for (int i = 0; i < numLibraryRuns; ++i)
            runs[work].push_back(test::run({command, path}));
    }
    const auto fastest = [](const std::vector<test::Outcome>& outcomes) {
        return std::ranges::min(outcomes, {}, &test::Outcome::cpuSeconds);
    };
    const test::Outcome without = fastest(runs[0]), with = fastest(runs[1]);
    return {std::max(with.cpuSeconds - without.cpuSeconds, 0.0),
            std::max<double>(with.peakKilobytes - without.peakKilobytes, 0) / 1000, with.output};
}

// Each line gives the size, our time and memory, and the other's or the growth.
bool compareLibrary()
{
    std::printf("\nthe library: processor seconds and peak MB of the operation alone, fastest of %d runs\n",
                numLibraryRuns);
    std::printf("  %-20s %9s %8s %7s %8s %7s %7s\n", "", "size", "qzlang", "MB", "other", "MB", "ratio");
    bool agree = true;
    for (const LibraryProgram& program : libraryPrograms) {
        double seconds[2] = {};
        for (int twice = 0; twice < 2; ++twice) {
            const int size = program.size << twice;
            const Cost ours = measure(program, "qzlang", size);
            seconds[twice] = ours.seconds;
            if (!program.against) {
                std::printf("  %-20s %9d %8.3f %7.1f\n", program.name, size, ours.seconds, ours.megabytes);
                continue;
            }
            const Cost other = measure(program, program.against, size);
            if (ours.output != other.output) {
                std::printf("%s: the answers differ:\n%s%s", program.name, ours.output.c_str(),
                            other.output.c_str());
                agree = false;
            }
            std::printf("  %-20s %9d %8.3f %7.1f %8.3f %7.1f %7.2f (%s, goal %g)\n", program.name, size,
                        ours.seconds, ours.megabytes, other.seconds, other.megabytes,
                        ours.seconds / std::max(other.seconds, 1e-3), program.against, goalLibraryRatio);
        }
        const double growth = seconds[1] / std::max(seconds[0], 1e-3);
        if (program.linear)
            std::printf("  %-20s growth %.2f (goal %g)\n", "", growth, goalGrowth);
        else
            std::printf("  %-20s growth %.2f (quadratic in any language)\n", "", growth);
    }
    return agree;
}

} // namespace

int main(int argc, char** argv)
{
    // `./dev bench language 1` runs only the interpreter's programs, `./dev bench language 2` only the
    // library's.
    const std::string_view part = argc > 1 ? argv[1] : "";
    // Each line shows as soon as it is measured, also in a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    installClasses();
    if (part == "2")
        return compareLibrary() ? 0 : 1;
    std::printf("processor seconds with start-up, fastest of %d runs\n", numRuns);
    std::printf("  %-14s %7s %7s %7s\n", "", "qzlang", "lua5.4", "ratio");
    double logSum = 0, worst = 0;
    for (const char* name : programs) {
        const auto [ours, lua] = compare(test::sourcePath("bench/language/programs/") + name);
        if (ours.status != 0 || ours.output != lua.output) {
            std::printf("%s: the answers differ:\n%s%s", name, ours.output.c_str(), lua.output.c_str());
            return 1;
        }
        const double ratio = ours.cpuSeconds / lua.cpuSeconds;
        std::printf("  %-14s %7.3f %7.3f %7.2f\n", name, ours.cpuSeconds, lua.cpuSeconds, ratio);
        logSum += std::log(ratio);
        worst = std::max(worst, ratio);
    }
    std::printf("  geometric mean %.2f (goal %g), worst %.2f (goal %g)\n",
                std::exp(logSum / std::size(programs)), goalMean, worst, goalWorst);
    return part == "1" || compareLibrary() ? 0 : 1;
}

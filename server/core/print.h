// The server's text output. The audio thread may not wait for a terminal or a lock, so what it prints
// goes into a ring that the driver thread empties.
#pragma once

#include "foundation/sync/fifo.h"

#include <chrono>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// Any thread.
[[gnu::format(printf, 1, 2)]] int qzprintf(const char* format, ...);

// Text on its way from the audio thread, which may neither wait nor allocate. A text that does not fit is
// lost whole, and the driver thread then prints one line that counts the bytes lost.
class TextRing {
public:
    // While one of these exists, what its thread prints goes into the ring.
    class Capture {
    public:
        explicit Capture(TextRing& ring);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
    };

    void Write(const char* text);

    // The driver thread's, once for each buffer. A report of a failure is printed when it first comes; its
    // repeats are counted, and once a second one line says how many more times it came. A report that has
    // been quiet for a second is printed whole again.
    void Print(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // Prints the counts that wait, at the end.
    void PrintReports();

private:
    struct Report {
        std::string text;
        std::chrono::steady_clock::time_point printed;
        long count = 0; // since it was last printed
    };

    QZ_FIFO<char, 1 << 18> mCharacters;
    std::string mText;
    std::vector<Report> mReports; // those printed in the last second

    std::atomic<size_t> mLostBytes = 0;

    void Hold(std::string_view report, std::chrono::steady_clock::time_point now);
    void PrintCounts(std::chrono::steady_clock::time_point now);
};

// Runs `work` and prints whatever it throws. False when it threw.
template <class Work>
bool ReportingExceptions(Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        qzprintf("exception in real time: %s\n", error.what());
    } catch (...) {
        qzprintf("unknown exception in real time\n");
    }
    return false;
}

} // namespace server

#include "server/core/print.h"

#include "foundation/streams/utf8.h"
#include "server/server.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace server {
namespace {

constexpr size_t kMaxEngineLine = 2048;
constexpr size_t kPieceSize = 256;

// The beginnings of the lines that report a failure: of a command, or of the units of a synth in the audio
// thread, as when each new synth's delay line finds the memory used up.
constexpr std::string_view kReportPrefixes[] = {
    "FAILURE ", "*** ERROR: ", "exception in real time: ", "unknown exception in real time"};
// How often the repeats of a report are counted in one line.
constexpr auto kCountInterval = std::chrono::seconds(1);

std::atomic<PrintFunc> gPrint = nullptr;
thread_local TextRing* tCapturingRing = nullptr;

std::string FormattedText(const char* format, va_list arguments)
{
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0)
        return {};
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

[[gnu::format(printf, 2, 3)]] int PrintWith(PrintFunc print, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = print(format, arguments);
    va_end(arguments);
    return length;
}

int PrintList(const char* format, va_list arguments)
{
    if (tCapturingRing) {
        char line[kMaxEngineLine];
        const int length = std::vsnprintf(line, sizeof line, format, arguments);
        if (length > 0)
            tCapturingRing->Write(line);
        return length;
    }
    // Names, paths and strings in what the server prints may be a peer's, which must not steer the
    // terminal or break the text of a window that shows it.
    const std::string text = printableText(FormattedText(format, arguments));
    if (const PrintFunc print = gPrint.load())
        return PrintWith(print, "%s", text.c_str());
    // Standard output is often a pipe, whose reader waits for the line.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return int(text.size());
}

// A host may cut long texts, so they go in pieces.
void PrintPieces(std::string_view text)
{
    for (size_t start = 0; start < text.size(); start += kPieceSize - 1) {
        char piece[kPieceSize];
        const size_t length = text.copy(piece, kPieceSize - 1, start);
        piece[length] = 0;
        qzprintf("%s", piece);
    }
}

} // namespace

void SetPrintFunc(PrintFunc print)
{
    gPrint = print;
}

int qzprintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = PrintList(format, arguments);
    va_end(arguments);
    return length;
}

TextRing::Capture::Capture(TextRing& ring)
{
    tCapturingRing = &ring;
}

TextRing::Capture::~Capture()
{
    tCapturingRing = nullptr;
}

void TextRing::Write(const char* text)
{
    const size_t length = std::strlen(text);
    if (length > size_t(mCharacters.Room())) {
        mLostBytes.fetch_add(length, std::memory_order_relaxed);
        return;
    }
    for (size_t i = 0; i < length; ++i)
        mCharacters.Put(text[i]);
}

void TextRing::Print(std::chrono::steady_clock::time_point now)
{
    while (mCharacters.HasData())
        mText += mCharacters.Get();
    size_t lineStart = 0;
    for (size_t end; (end = mText.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
        const std::string_view line = std::string_view(mText).substr(lineStart, end - lineStart);
        const auto reports = [&](std::string_view prefix) { return line.starts_with(prefix); };
        if (std::ranges::any_of(kReportPrefixes, reports))
            Hold(line, now);
        else
            PrintPieces(std::string(line) + '\n');
    }
    // A line without its end yet is no report.
    PrintPieces(std::string_view(mText).substr(lineStart));
    mText.clear();
    PrintCounts(now);
    if (const size_t lost = mLostBytes.exchange(0, std::memory_order_relaxed))
        qzprintf("The audio thread's text outran its ring: %zu bytes were lost.\n", lost);
}

void TextRing::PrintReports()
{
    PrintCounts(std::chrono::steady_clock::time_point::max());
    mReports.clear();
}

void TextRing::Hold(std::string_view report, std::chrono::steady_clock::time_point now)
{
    const auto held = std::ranges::find(mReports, report, &Report::text);
    const bool isNew = held == mReports.end() || (held->count == 0 && now - held->printed >= kCountInterval);
    if (!isNew) {
        ++held->count;
        return;
    }
    PrintPieces(std::string(report) + '\n');
    if (held == mReports.end())
        mReports.push_back({std::string(report), now, 0});
    else
        held->printed = now;
}

void TextRing::PrintCounts(std::chrono::steady_clock::time_point now)
{
    for (Report& report : mReports) {
        if (report.count > 0 && now - report.printed >= kCountInterval) {
            const char* times = report.count == 1 ? " time)\n" : " times)\n";
            PrintPieces(report.text + " (" + std::to_string(report.count) + " more" + times);
            report.count = 0;
            report.printed = now;
        }
    }
    std::erase_if(mReports, [&](const Report& report) {
        return report.count == 0 && now - report.printed >= kCountInterval;
    });
}

} // namespace server

#include "server/core/print.h"

#include "server/server.h"

#include <cstdio>

namespace server {
namespace {

constexpr size_t kMaxEngineLine = 2048;
// A host may cut long texts, so the ring is handed over in pieces.
constexpr size_t kPieceSize = 256;

std::atomic<PrintFunc> gPrint = nullptr;
thread_local TextRing* tCapturingRing = nullptr;

int PrintList(const char* format, va_list arguments)
{
    if (tCapturingRing) {
        char line[kMaxEngineLine];
        const int length = std::vsnprintf(line, sizeof line, format, arguments);
        if (length > 0)
            tCapturingRing->Write(line);
        return length;
    }
    if (const PrintFunc print = gPrint.load())
        return print(format, arguments);
    // Standard output is often a pipe, whose reader waits for the line.
    const int length = std::vprintf(format, arguments);
    std::fflush(stdout);
    return length;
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
    while (*text && mCharacters.Put(*text))
        ++text;
}

void TextRing::Print()
{
    while (mCharacters.HasData()) {
        char piece[kPieceSize];
        size_t length = 0;
        while (length < kPieceSize - 1 && mCharacters.HasData())
            piece[length++] = mCharacters.Get();
        piece[length] = 0;
        qzprintf("%s", piece);
    }
}

} // namespace server

#include "lang/console/standard_input.h"

#include "lang/console/block_reader.h"
#include "lang/console/console.h"
#include "lang/console/main_loop.h"
#include "lang/runtime/post/post.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

// A prompt goes to the terminal even when the output does not.
void prompt(const BlockReader& reader)
{
    flushPostBuf();
    std::fputs(reader.isOpen() ? ". " : "> ", stderr);
}

void runBlocks(BlockReader& reader, const MainLoop& loop)
{
    while (!loop.stopRequested()) {
        const std::optional<std::string> block = reader.next();
        if (!block)
            return;
        evaluateAndPost(*block);
    }
}

} // namespace

ssize_t readSome(int descriptor, std::string& text)
{
    char buffer[1 << 16];
    const ssize_t size = TEMP_FAILURE_RETRY(read(descriptor, buffer, sizeof buffer));
    if (size > 0)
        text.append(buffer, size_t(size));
    return size;
}

void runStandardInput(MainLoop& loop)
{
    const bool atTerminal = isatty(STDIN_FILENO);
    BlockReader reader;
    bool prompted = false;
    for (bool ended = false; !ended && !loop.stopRequested();) {
        if (atTerminal && !std::exchange(prompted, true))
            prompt(reader);
        if (!loop.runOnce(STDIN_FILENO))
            continue;
        std::string text;
        ended = readSome(STDIN_FILENO, text) <= 0;
        prompted = false;
        reader.add(text);
        runBlocks(reader, loop);
    }
    if (const std::optional<std::string> rest = reader.rest(); rest && !loop.stopRequested())
        evaluateAndPost(*rest);
    // The shell's prompt then begins a line of its own.
    if (atTerminal)
        std::fputs("\n", stderr);
}

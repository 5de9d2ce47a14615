#include "lang/console/standard_input.h"

#include "lang/console/block_reader.h"
#include "lang/console/console.h"
#include "lang/console/main_loop.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/post/post.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// A prompt goes to the terminal even when the output does not.
void prompt(const BlockReader& reader)
{
    flushPostBuf();
    std::fputs(reader.isOpen() ? ". " : "> ", stderr);
}

void runBlocks(BlockReader& reader, MainLoop& loop)
{
    while (!loop.stopRequested()) {
        const std::optional<std::string> block = reader.next();
        if (!block)
            return;
        evaluateAndPost(*block);
        // Ctrl+C stops what was typed ahead as well, as the terminal drops what it still holds.
        if (loop.takeHalt()) {
            reader.drop();
            return;
        }
    }
}

// Ctrl+C with nothing running drops the open block. False when there is none, which ends the input.
bool dropOpenBlock(BlockReader& reader)
{
    if (!reader.isOpen())
        return false;
    reader.drop();
    std::fputs("\n", stderr);
    return true;
}

// A terminal hands over a line when it ends, and keeps at most this many of its characters; the rest
// is lost before the program can see it.
constexpr size_t terminalLineLimit = 4095;

bool isCanonicalTerminal(int descriptor)
{
    termios settings;
    return tcgetattr(descriptor, &settings) == 0 && (settings.c_lflag & ICANON);
}

// A line cut short would evaluate as other code, or leave a string or a bracket open for good.
bool dropIfCut(std::string_view line, BlockReader& reader)
{
    if (line.size() <= terminalLineLimit || line.back() != '\n')
        return false;
    reader.drop();
    error("The terminal cut a line at %zu characters, so its block was dropped. Pipe long lines in, or "
          "run them from a file.\n",
          terminalLineLimit);
    return true;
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
    const bool readsLines = isCanonicalTerminal(STDIN_FILENO);
    BlockReader reader;
    bool prompted = false;
    for (bool ended = false; !ended && !loop.stopRequested();) {
        if (loop.takeHalt())
            prompted = false;
        // The prompt waits for the line that a halt posts, which comes from the thread that was halted.
        if (atTerminal && !prompted && !isHaltAwaited()) {
            prompt(reader);
            prompted = true;
        }
        const bool readable = loop.runOnce(STDIN_FILENO);
        if (loop.takeInterrupt()) {
            ended = !dropOpenBlock(reader);
            prompted = false;
            continue;
        }
        if (!readable)
            continue;
        std::string text;
        ended = readSome(STDIN_FILENO, text) <= 0;
        // What is typed next is the user's next step, so Ctrl+C from now on is a press of its own.
        forgetInterruptions();
        prompted = false;
        if (readsLines && dropIfCut(text, reader))
            continue;
        reader.add(text);
        runBlocks(reader, loop);
    }
    if (const std::optional<std::string> rest = reader.rest(); rest && !loop.stopRequested())
        evaluateAndPost(*rest);
    // The shell's prompt then begins a line of its own.
    if (atTerminal)
        std::fputs("\n", stderr);
}

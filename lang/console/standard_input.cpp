#include "lang/console/standard_input.h"

#include "foundation/files/paths.h"
#include "lang/console/block_reader.h"
#include "lang/console/console.h"
#include "lang/console/line_editor.h"
#include "lang/console/main_loop.h"
#include "lang/console/terminal_modes.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/post/post.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

const char* promptFor(const BlockReader& reader)
{
    return reader.isOpen() ? ". " : "> ";
}

void runBlocks(BlockReader& reader, MainLoop& loop, LineEditor* editor)
{
    while (!loop.stopRequested()) {
        const std::optional<std::string> block = reader.next();
        if (!block)
            return;
        if (editor)
            editor->remember(*block);
        loop.setAtRest(false);
        evaluateAndPost(*block);
        loop.setAtRest(true);
        // Ctrl+C stops what was typed ahead as well, as the terminal drops what it still holds.
        if (loop.takeHalt()) {
            reader.drop();
            if (editor)
                editor->cancel();
            return;
        }
    }
}

// Ctrl+C with nothing running drops the line and the block that are open. With none open, it stops
// what plays, and keeps the session. False when nothing was open and nothing played, which ends the input.
bool takeIdleInterrupt(BlockReader& reader, LineEditor* editor)
{
    const bool lineTyped = editor && editor->cancel();
    const bool blockOpen = lineTyped || reader.isOpen();
    if (!blockOpen && !stopWhatPlays())
        return false;
    reader.drop();
    if (editor)
        editor->breakLine();
    else
        std::fputs("\n", stderr);
    if (!blockOpen)
        post("Stopped everything that played. Ctrl+D ends the session.\n");
    return true;
}

// Whatever standard input has for the reader; false at its end.
bool readInput(BlockReader& reader, LineEditor* editor)
{
    if (!editor) {
        std::string text;
        const bool ended = readSome(STDIN_FILENO, text) <= 0;
        reader.add(text);
        return !ended;
    }
    if (const std::optional<std::string> line = editor->readLine())
        reader.add(*line + "\n");
    return !editor->hasEnded();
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
    std::optional<LineEditor> terminal;
    if (isatty(STDIN_FILENO))
        terminal.emplace(qz_GetUserAppSupportDirectory() + "/qzlang_history");
    LineEditor* const editor = terminal ? &*terminal : nullptr;
    BlockReader reader;
    // Between the blocks that the user types, the code that runs is what plays.
    loop.setAtRest(true);
    for (bool ended = false; !ended && !loop.stopRequested();) {
        if (loop.takeHalt() && editor)
            editor->cancel();
        // The prompt waits for the line that a halt posts, which comes from the thread that was halted,
        // and for what was posted before it, which the thread that drains the post buffer may be handing
        // over: the loop and its clocks go on meanwhile.
        if (editor && !editor->isEditing() && !isHaltAwaited() && tryFlushPostBuf())
            editor->start(promptFor(reader));
        const bool reading = !editor || editor->isEditing();
        const bool readable =
            (reading && editor && editor->hasInput()) || loop.runOnce(reading ? STDIN_FILENO : -1);
        if (takeTerminalResumed() && editor)
            editor->redraw();
        if (loop.takeInterrupt()) {
            ended = !takeIdleInterrupt(reader, editor);
            continue;
        }
        if (!readable)
            continue;
        ended = !readInput(reader, editor);
        // What is typed next is the user's next step, so Ctrl+C from now on is a press of its own.
        forgetInterruptions();
        runBlocks(reader, loop, editor);
    }
    loop.setAtRest(false);
    if (const std::optional<std::string> rest = reader.rest(); rest && !loop.stopRequested())
        evaluateAndPost(*rest);
    // The shell's prompt then begins a line of its own.
    if (editor)
        editor->breakLine();
}

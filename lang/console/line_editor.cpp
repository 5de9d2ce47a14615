#include "lang/console/line_editor.h"

#include "foundation/files/replacing_file.h"
#include "lang/console/queued_output.h"
#include "lang/console/terminal_modes.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/program_exit.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <locale.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include <readline/history.h>
#include <readline/readline.h>

namespace {

constexpr int historyLength = 1000;

LineEditor* gEditor = nullptr;

// The editor that lives, for an end of the program that comes, from any thread, while it does.
std::mutex gLivingMutex;
LineEditor* gLiving = nullptr;

// What the terminal has sent and readline has not yet taken: a paste arrives in a few reads, not in one
// read for each byte.
struct TypedAhead {
    std::array<char, 1 << 16> bytes;
    size_t start = 0, end = 0;

    bool isEmpty() const { return start == end; }
    void clear() { start = end = 0; }
} gTypedAhead;

std::atomic<bool> gResized = false;

// Readline measures the terminal again at the next line after it has changed its size.
void watchResizes()
{
    struct sigaction resize = {};
    resize.sa_handler = [](int) { gResized = true; };
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, nullptr);
}

bool terminalHasMore()
{
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    return poll(&input, 1, 0) > 0;
}

// A read from the background would stop the program inside it, and what the terminal shows of the line
// would be gone when it goes on. So the program stops before it reads, and waits for keys in poll, which
// a stop ends, so that the line is drawn again first.
int readKey(FILE*)
{
    while (gTypedAhead.isEmpty()) {
        if (takeTerminalResumed())
            gEditor->redraw();
        if (!ownsTerminal()) {
            if (!stopForTerminal())
                return EOF;
            continue;
        }
        pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
        if (poll(&input, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return EOF;
        }
        const ssize_t size =
            TEMP_FAILURE_RETRY(read(STDIN_FILENO, gTypedAhead.bytes.data(), gTypedAhead.bytes.size()));
        if (size <= 0)
            return EOF;
        gTypedAhead.start = 0;
        gTypedAhead.end = size_t(size);
    }
    return static_cast<unsigned char>(gTypedAhead.bytes[gTypedAhead.start++]);
}

int inputWaits()
{
    return !gTypedAhead.isEmpty() || terminalHasMore();
}

// The rest of an escape sequence that no binding knows, as function keys send, which readline would
// otherwise insert as text. It ends with its first byte from '@' to '~'.
int skipEscapeSequence(int, int)
{
    for (int c = rl_read_key(); c > 0; c = rl_read_key()) {
        if (c >= '@' && c <= '~')
            break;
    }
    return 0;
}

// Readline decodes UTF-8 when the thread's locale says so, and sets the process's LC_CTYPE from the
// environment whenever a line starts. The language keeps its own, so each call into readline runs in
// C.UTF-8 and puts the process's LC_CTYPE back after.
class ReadlineLocale {
public:
    ReadlineLocale() : mThreadLocale(uselocale(utf8())), mProcessLocale(setlocale(LC_CTYPE, nullptr)) {}
    ~ReadlineLocale()
    {
        uselocale(mThreadLocale);
        setlocale(LC_CTYPE, mProcessLocale.c_str());
    }

private:
    static locale_t utf8()
    {
        static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return locale ? locale : LC_GLOBAL_LOCALE;
    }

    locale_t mThreadLocale;
    std::string mProcessLocale;
};

// The history file must exist for entries to be appended to it.
void prepareHistoryFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); file >= 0)
        close(file);
}

// Rewrites the file with the blocks that the history keeps, in the form that readline reads. The file is
// replaced whole, so a full disk costs none of it.
void shortenHistoryFile(const std::string& path)
{
    std::string text;
    for (int i = 0; i < history_length; ++i) {
        const HIST_ENTRY* entry = history_get(history_base + i);
        if (entry->timestamp && *entry->timestamp)
            text.append(entry->timestamp).push_back('\n');
        text.append(entry->line).push_back('\n');
    }
    if (const std::string failure = replaceFileContents(path, text); !failure.empty())
        post("The history file could not be shortened: %s\n", failure.c_str());
}

} // namespace

void LineEditor::takeLine(char* line)
{
    LineEditor& editor = *gEditor;
    if (line)
        editor.mLine = line;
    else
        editor.mEnded = true;
    std::free(line);
    editor.setEditing(false);
    rl_callback_handler_remove();
}

LineEditor::LineEditor(std::string historyPath)
    : mHistoryPath(std::move(historyPath)),
      mOutput(gPostView),
      mMainThread(std::this_thread::get_id()),
      mTerminal(queued_output::openStream(STDERR_FILENO))
{
    gEditor = this;
    static std::once_flag atExit;
    std::call_once(atExit, [] {
        // The queue may have been drained for the exit already, since its own action may be the newer, and
        // the main thread may have been drawing what was posted meanwhile.
        atProgramExit([] {
            const std::lock_guard lock(gLivingMutex);
            if (gLiving) {
                gLiving->writePosted();
                queued_output::drain(exitOutputPatience);
            }
        });
    });
    {
        const std::lock_guard lock(gLivingMutex);
        gLiving = this;
    }
    setPostSink(this);
    keepTerminalModes();
    const ReadlineLocale locale;
    rl_readline_name = "qzlang";
    // Signals are the console's, and the programs that the language starts see the environment unchanged.
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_change_environment = 0;
    watchResizes();
    rl_instream = stdin;
    // What is typed shows on the terminal even when the output goes elsewhere.
    rl_outstream = mTerminal ? mTerminal : stderr;
    rl_getc_function = readKey;
    rl_input_available_hook = inputWaits;
    rl_initialize();
    // A paste runs line by line, as typed lines do, and keeps its tabs: file names are no code to complete.
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_inhibit_completion = 1;
    rl_bind_keyseq("\033[", skipEscapeSequence);
    rl_bind_keyseq("\033O", skipEscapeSequence);

    using_history();
    // Time stamps, written as comments, also mark where each block of several lines begins.
    history_comment_char = '#';
    history_write_timestamps = 1;
    history_multiline_entries = 1;
    prepareHistoryFile(mHistoryPath);
    read_history(mHistoryPath.c_str());
    const bool tooLong = history_length > historyLength;
    stifle_history(historyLength);
    if (tooLong)
        shortenHistoryFile(mHistoryPath);
}

LineEditor::~LineEditor()
{
    {
        const std::lock_guard lock(gLivingMutex);
        gLiving = nullptr;
    }
    const ReadlineLocale locale;
    if (mEditing)
        rl_callback_handler_remove();
    if (mUnsaved > 0)
        append_history(mUnsaved, mHistoryPath.c_str());
    removeDeferredOperationsFor(this);
    setEditing(false);
    // The sink after the editor writes at once, so what the editor has handed over is written first, unless
    // the reader has stopped: the editor goes at the end of the program, which waits for it a while only.
    queued_output::drain(exitOutputPatience);
    setPostSink(mOutput);
    queued_output::drain(exitOutputPatience);
    rl_outstream = stderr;
    if (mTerminal)
        std::fclose(mTerminal);
    gEditor = nullptr;
    restoreTerminalModes();
}

void LineEditor::start(const char* prompt)
{
    const ReadlineLocale locale;
    using_history();
    if (gResized.exchange(false))
        rl_resize_terminal();
    // While a paste goes on, the history file waits for its end.
    if (mUnsaved > 0 && !hasInput())
        append_history(std::exchange(mUnsaved, 0), mHistoryPath.c_str());
    setEditing(true);
    const auto held = holdTerminalModes();
    rl_callback_handler_install(prompt, takeLine);
}

std::optional<std::string> LineEditor::readLine()
{
    while (mEditing && hasInput()) {
        const ReadlineLocale locale;
        rl_callback_read_char();
    }
    return std::exchange(mLine, std::nullopt);
}

bool LineEditor::hasInput() const
{
    return inputWaits() != 0;
}

bool LineEditor::cancel()
{
    gTypedAhead.clear();
    if (!mEditing)
        return false;
    const ReadlineLocale locale;
    const bool typed = rl_end > 0;
    rl_callback_sigcleanup();
    rl_replace_line("", 1);
    rl_callback_handler_remove();
    setEditing(false);
    return typed;
}

void LineEditor::redraw()
{
    if (!mEditing)
        return;
    const ReadlineLocale locale;
    rl_on_new_line();
    rl_redisplay();
}

void LineEditor::remember(const std::string& block)
{
    const HIST_ENTRY* last = history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
    if (last && block == last->line)
        return;
    add_history(block.c_str());
    mUnsaved = std::min(mUnsaved + 1, historyLength);
}

void LineEditor::breakLine()
{
    std::fputs("\n", rl_outstream);
}

void LineEditor::show(std::string_view text)
{
    // The thread that drains the post buffer waits while much is unwritten, so that what a reader does
    // not take waits in the post buffer, within its bound. The main thread never waits.
    if (std::this_thread::get_id() != mMainThread)
        queued_output::awaitRoom();
    const std::lock_guard lock(mOutputMutex);
    if (!mEditing) {
        queued_output::write(STDOUT_FILENO, text);
        return;
    }
    if (mPosted.empty())
        deferToMainThread([this] { showPosted(); }, this);
    mPosted += text;
}

void LineEditor::setEditing(bool editing)
{
    const std::lock_guard lock(mOutputMutex);
    mEditing = editing;
    if (!editing && !mPosted.empty())
        queued_output::write(STDOUT_FILENO, std::exchange(mPosted, {}));
}

void LineEditor::writePosted()
{
    const std::lock_guard lock(mOutputMutex);
    if (!mPosted.empty())
        queued_output::write(STDOUT_FILENO, "\n" + std::exchange(mPosted, {}));
}

void LineEditor::showPosted()
{
    const std::lock_guard lock(mOutputMutex);
    if (!mEditing || mPosted.empty())
        return;
    const ReadlineLocale locale;
    rl_clear_visible_line();
    std::fflush(rl_outstream);
    queued_output::write(STDOUT_FILENO, std::exchange(mPosted, {}));
    rl_forced_update_display();
}

// Shell commands, processes and paths.
#include "lang/primitives/c_text.h"
#include "lang/primitives/groups.h"
#include "lang/primitives/system/date_primitives.h"
#include "lang/primitives/system/launched_commands.h"
#include "lang/primitives/system/shell.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/interpreter/start_up.h"
#include "lang/runtime/post/post.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <future>
#include <libgen.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr size_t maxPostedLine = 1023;

struct BackgroundCommand {
    pid_t pid = -1;
    FILE* output = nullptr;
    bool postsOutput = false;
};

// Reads to the end even when nothing is posted, since the command would die of a closed pipe. It
// bypasses the stream, whose lock a waiting thread must not hold when the program exits.
void drainOutput(const BackgroundCommand& command)
{
    std::string line;
    char block[BUFSIZ];
    ssize_t count;
    while ((count = TEMP_FAILURE_RETRY(read(fileno(command.output), block, sizeof block))) > 0) {
        if (!command.postsOutput)
            continue;
        for (char byte : std::string_view(block, count)) {
            line += byte;
            if (byte == '\n' || line.size() == maxPostedLine)
                postText(std::exchange(line, {}));
        }
    }
    postText(line);
}

// How many launched commands have not yet ended. Never destroyed, since their readers may outlive main.
struct LaunchedCount {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;

    void add(int change)
    {
        const std::lock_guard lock(mutex);
        running += change;
        changed.notify_all();
    }
};

LaunchedCount& launchedCount()
{
    static auto* count = new LaunchedCount;
    return *count;
}

// The call back may use windows, so it is made from the main thread.
void reportEnd(const BackgroundCommand& command)
{
    const int exitCode = exitCodeOf(qz_pclose(command.output, command.pid));
    if (command.postsOutput)
        post("RESULT = %d\n", exitCode);
    deferToMainThread([exitCode, pid = command.pid] {
        enterLanguage(OSAccess::Allowed, [=](LanguageEntry& entry) {
            entry.send(class_string, "doUnixCmdAction", exitCode, pid);
        });
    });
}

// The reader starts the command itself, since a command tied to the program is bound to the thread that
// starts it, and this one lives until the command has ended. The process id, or -1, goes to `started`.
void string_popen_thread_func(std::string text, bool postsOutput, Tie tie, std::promise<pid_t> started)
{
    BackgroundCommand command{.postsOutput = postsOutput};
    command.output = qz_popen(text.c_str(), &command.pid, "r", tie);
    const bool isLaunched = command.output && tie == Tie::toProgram;
    // Counted before the primitive answers, so that an end of the program right after it waits.
    if (isLaunched)
        launchedCount().add(1);
    started.set_value(command.output ? command.pid : -1);
    if (!command.output)
        return;
    drainOutput(command);
    reportEnd(command);
    if (isLaunched)
        launchedCount().add(-1);
}

// Answers the process id of the shell as soon as it has started.
template <Tie tie>
int prString_POpen(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    if (!text)
        return primWrongType;
    if (holdsNul(*text))
        return primFailed;
    std::promise<pid_t> started;
    std::future<pid_t> pid = started.get_future();
    std::thread(string_popen_thread_func, std::string(*text), call.arg(1).isTrue(), tie, std::move(started))
        .detach();
    const pid_t answer = pid.get();
    return answer < 0 ? primFailed : call.answer(answer);
}

// Answers what a C library function makes of a copy of the receiver, a String or a Symbol.
template <auto function>
int prApplyToText(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    std::string text;
    if (int failure = call.readAll(text))
        return failure;
    return holdsNul(text) ? primFailed : call.answer(function(text.data()));
}

int prUnix_Errno(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(errno);
}

int prTimeSeed(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(timeseed());
}

int prPidRunning(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    // Zero and the negative numbers would ask after groups of processes.
    const auto pid = call.receiver().asInteger();
    return call.answer(pid && *pid > 0 && kill(*pid, 0) == 0);
}

int prGetPid(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(getpid());
}

} // namespace

void awaitLaunchedCommands(std::chrono::milliseconds patience)
{
    LaunchedCount& count = launchedCount();
    std::unique_lock lock(count.mutex);
    count.changed.wait_for(lock, patience, [&count] { return count.running == 0; });
}

void initUnixPrimitives()
{
    definePrimitives({
        {"_String_System", prApplyToText<qz_system>, 1},
        {"_String_Basename", prApplyToText<basename>, 1},
        {"_String_Dirname", prApplyToText<dirname>, 1},
        {"_String_POpen", prString_POpen<Tie::none>, 2},
        {"_Unix_Errno", prUnix_Errno, 1},
        {"_LocalTime", prLocalTime, 1},
        {"_GMTime", prGMTime, 1},
        {"_AscTime", prAscTime, 1},
        {"_prStrFTime", prStrFTime, 2},
        {"_TimeSeed", prTimeSeed, 1},
        {"_PidRunning", prPidRunning, 1},
        {"_GetPid", prGetPid, 1},
        // After the others, which keep their numbers.
        {"_String_Launch", prString_POpen<Tie::toProgram>, 2},
    });
}

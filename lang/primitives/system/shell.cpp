#include "lang/primitives/system/shell.h"

#include "foundation/files/file_descriptor.h"
#include "lang/runtime/interpreter/halt.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int signalExitBase = 128;

// Forking a process that has other threads is unsafe, so the shell is spawned.
bool spawnShell(const char* command, int pipeEnd, bool asInput, bool asOutput, pid_t* pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (asOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnd, STDOUT_FILENO);
    if (asInput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnd, STDIN_FILENO);

    // The command must not inherit the signals that the calling thread happens to block.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    const char* words[] = {"sh", "-c", command, nullptr};
    const int failure =
        posix_spawn(pid, "/bin/sh", &actions, &attributes, const_cast<char**>(words), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure)
        errno = failure;
    return !failure;
}

int waitForEnd(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

// Asks a command that is no longer waited for to end, and ends it if it does not within a moment.
void endCommand(pid_t pid, int ended)
{
    constexpr int patienceMilliseconds = 1000;
    kill(pid, SIGTERM);
    pollfd source{.fd = ended, .events = POLLIN};
    if (TEMP_FAILURE_RETRY(poll(&source, 1, patienceMilliseconds)) == 0)
        kill(pid, SIGKILL);
}

} // namespace

FILE* qz_popen(const char* command, pid_t* pid, const char* mode)
{
    const std::string_view modeText = mode;
    const bool twoWay = modeText.find('+') != modeText.npos;
    const bool reading = twoWay || modeText == "r";
    int ends[2];
    if ((!reading && modeText != "w") || pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;

    const int ourEnd = ends[reading ? 0 : 1];
    const int theirEnd = ends[reading ? 1 : 0];
    FILE* stream = fdopen(ourEnd, reading ? "r" : "w");
    if (!stream) {
        close(ourEnd);
    } else if (!spawnShell(command, theirEnd, twoWay || !reading, reading, pid)) {
        std::fclose(stream);
        stream = nullptr;
    }
    close(theirEnd);
    return stream;
}

int qz_pclose(FILE* stream, pid_t pid)
{
    std::fclose(stream);
    return waitForEnd(pid);
}

int qz_system(const char* command)
{
    pid_t pid;
    if (!spawnShell(command, -1, false, false, &pid))
        return -1;
    // Readable once the command has ended. Until it is waited for, its id cannot pass to another process.
    const FileDescriptor ended(int(syscall(SYS_pidfd_open, pid, 0)));
    if (ended && !awaitUnlessHalted(ended.get()))
        endCommand(pid, ended.get());
    return waitForEnd(pid);
}

int exitCodeOf(int waitStatus)
{
    if (waitStatus == -1)
        return -1;
    return WIFSIGNALED(waitStatus) ? signalExitBase + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

#include "lang/primitives/system/shell.h"

#include "foundation/files/file_descriptor.h"
#include "lang/runtime/interpreter/halt.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int signalExitBase = 128;
constexpr int exitCodeCannotStart = 127; // as a shell answers for a command that it cannot run

// The descriptors that become a command's standard input and output; -1 leaves the program's own.
struct Streams {
    int input = -1;
    int output = -1;
};

// Forking a process that has other threads is unsafe, so the shell is spawned.
bool spawnShell(const char* command, Streams streams, pid_t* pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.output >= 0)
        posix_spawn_file_actions_adddup2(&actions, streams.output, STDOUT_FILENO);
    if (streams.input >= 0)
        posix_spawn_file_actions_adddup2(&actions, streams.input, STDIN_FILENO);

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

// In a child that was forked for a tied shell, it makes nothing but system calls, which is safe with
// the parent's other threads about. Its own session has no terminal, and no group that a signal for the
// program's would reach. SIGTERM comes when the thread that forked it ends, as it does with the program;
// a program that ended before the request shows as a parent of another id.
[[noreturn]] void becomeTiedShell(const char* const words[], Streams streams, pid_t parent)
{
    setsid();
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent || dup2(streams.input, STDIN_FILENO) < 0
        || (streams.output >= 0 && dup2(streams.output, STDOUT_FILENO) < 0))
        _exit(exitCodeCannotStart);
    // The program may have taken SIGTERM over, and signals were held back since the fork.
    std::signal(SIGTERM, SIG_DFL);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    execve("/bin/sh", const_cast<char* const*>(words), environ);
    _exit(exitCodeCannotStart);
}

// No spawn attribute binds a child's end to its parent's, so a tied shell is forked. Until it has become
// the shell, no handler of the program may run in it.
bool forkTiedShell(const char* command, Streams streams, pid_t* pid)
{
    const FileDescriptor nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (streams.input < 0)
        streams.input = nothing.get();
    const char* const words[] = {"sh", "-c", command, nullptr};
    sigset_t allSignals, before;
    sigfillset(&allSignals);
    pthread_sigmask(SIG_SETMASK, &allSignals, &before);
    const pid_t parent = getpid();
    const pid_t child = _Fork();
    if (child == 0)
        becomeTiedShell(words, streams, parent);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    *pid = child;
    return child > 0;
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

FILE* qz_popen(const char* command, pid_t* pid, const char* mode, Tie tie)
{
    const std::string_view modeText = mode;
    const bool twoWay = modeText.find('+') != modeText.npos;
    const bool reading = twoWay || modeText == "r";
    int ends[2];
    if ((!reading && modeText != "w") || pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;

    const int ourEnd = ends[reading ? 0 : 1];
    const int theirEnd = ends[reading ? 1 : 0];
    // Nobody waits for a command that is read, so the terminal's lines are left to the program.
    const FileDescriptor nothing(twoWay || !reading ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC));
    const Streams streams{.input = twoWay || !reading ? theirEnd : nothing.get(),
                          .output = reading ? theirEnd : -1};
    FILE* stream = fdopen(ourEnd, reading ? "r" : "w");
    if (!stream) {
        close(ourEnd);
    } else if (!(tie == Tie::toProgram ? forkTiedShell : spawnShell)(command, streams, pid)) {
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
    if (!spawnShell(command, {}, &pid))
        return -1;
    // Readable once the command has ended. Until it is waited for, its id cannot pass to another process.
    const FileDescriptor ended(int(syscall(SYS_pidfd_open, pid, 0)));
    if (ended && !awaitUnlessHalted(ended.get()))
        endCommand(pid, ended.get());
    const int status = waitForEnd(pid);
    // The terminal sends Ctrl+C to the command and to this program alike, and the command may end, and
    // the code that waited for it run on and finish, before this program takes the key, which then finds
    // nothing running. So a command that ended by SIGINT counts as that press, and the key as its repeat.
    if (status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        interruptRunningCode();
    return status;
}

int exitCodeOf(int waitStatus)
{
    if (waitStatus == -1)
        return -1;
    return WIFSIGNALED(waitStatus) ? signalExitBase + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

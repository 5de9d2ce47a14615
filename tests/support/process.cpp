/*
 * Starts a program with its input and output in scratch files and collects its status, output and
 * resource use. `isRunning` is the centre: it reaps the child once and fills `mOutcome`, after
 * which the process id is no longer used. The other methods therefore ask it before they send a
 * signal.
 */
#include "tests/support/process.h"

#include "tests/support/files.h"

#include <atomic>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {
namespace {

std::string newScratchFile(std::string_view bytes)
{
    // Atomic, so that processes started from several threads get separate files.
    static std::atomic<int> count;
    const std::string path = scratchPath(".process/" + std::to_string(count++));
    writeFile(path, bytes);
    return path;
}

double toSeconds(timeval time)
{
    return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

} // namespace

int exitStatus(int waitStatus)
{
    // Follows the shell: death by SIGKILL, signal 9, gives 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Files rather than pipes, so that neither side can ever block the other.
Process::Process(const std::vector<std::string>& command, std::string_view input)
    : mOutputPath(newScratchFile({}))
{
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    const std::string inputPath = newScratchFile(input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
    // There is no O_CREAT, as `newScratchFile` has already made the file. Standard error shares
    // this descriptor, so both streams stand in the order written.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, mOutputPath.c_str(), O_WRONLY | O_APPEND, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failure = posix_spawnp(&mPid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure)
        throw std::runtime_error("cannot start " + command[0]);
}

Process::~Process()
{
    if (isRunning()) {
        kill(mPid, SIGKILL);
        // Reaps the child, which would otherwise remain a zombie.
        waitpid(mPid, nullptr, 0);
    }
}

bool Process::isRunning()
{
    int status = 0;
    rusage usage{};
    // The outcome is checked first, because a reaped id may already belong to another process.
    if (!mOutcome && wait4(mPid, &status, WNOHANG, &usage) == mPid) {
        mOutcome = Outcome{.status = exitStatus(status),
                           .output = output(),
                           .cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime),
                           .peakKilobytes = usage.ru_maxrss};
    }
    return !mOutcome;
}

std::string Process::output() const
{
    return readFile(mOutputPath);
}

bool Process::waitForOutput(std::string_view text)
{
    const auto hasPrinted = [&] { return output().find(text) != std::string::npos; };
    // The wait also ends when the program does, so a second look decides, and catches text printed
    // just before the exit.
    return waitUntil([&] { return hasPrinted() || !isRunning(); }) && hasPrinted();
}

Outcome Process::finish(double seconds)
{
    // When the time is up the program is killed, and the loop waits again until it has been
    // reaped.
    while (!waitUntil([this] { return !isRunning(); }, seconds))
        kill(mPid, SIGKILL);
    return *mOutcome;
}

Outcome Process::stop(int signal)
{
    if (isRunning())
        kill(mPid, signal);
    // A program that ignores the signal is killed by `finish`.
    return finish();
}

} // namespace test

// Runs other programs from a test: ours, and the real peers they must get along with.
#pragma once

#include "tests/support/wait.h"

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

struct Outcome {
    int status = 0;     // the exit code, or 128 + the signal that ended it
    std::string output; // standard output and standard error together
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

// What a status from waitpid says, as `Outcome::status` gives it.
int exitStatus(int waitStatus);

// A running program, looked up in PATH. The destructor kills it.
class Process {
public:
    explicit Process(const std::vector<std::string>& command, std::string_view input = {});
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const { return mPid; }
    bool isRunning();

    // What it has printed so far.
    std::string output() const;

    // False if it ends, or patience runs out, without printing `text`.
    [[nodiscard]] bool waitForOutput(std::string_view text);

    // Waits for its end. One that outlasts `seconds` is killed.
    Outcome finish(double seconds = patienceSeconds);
    Outcome stop(int signal = SIGTERM);

private:
    pid_t mPid = 0;
    std::string mOutputPath;
    std::optional<Outcome> mOutcome;
};

inline Outcome run(const std::vector<std::string>& command, std::string_view input = {})
{
    return Process(command, input).finish();
}

} // namespace test

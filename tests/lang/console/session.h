// `qzlang` as a user meets it: on a pseudo-terminal of its own, as its controlling terminal, or reading
// a pipe. Typing a control character on the terminal does what the terminal does with it: ^C
// interrupts, ^D at the start of a line ends the input.
#pragma once

#include "foundation/files/file_descriptor.h"
#include "tests/support/process.h"

#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

class Session {
public:
    enum class Input { terminal, pipe };

    // Runs `qzlang`, or another program that is named first among the arguments.
    Session(Input input, const std::vector<std::string>& arguments = {});
    Session(Input input, std::string program, const std::vector<std::string>& arguments);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Types as fast as the program reads, taking what it prints meanwhile.
    void type(std::string_view text);
    void endInput();
    // Types without taking what the program prints, as at a terminal whose window has stopped reading.
    void typeUnread(std::string_view text);

    // Waits until `text` appears in what follows the last text waited for. What is typed shows among
    // it, and the terminal passes line feeds through unchanged.
    [[nodiscard]] bool waitFor(std::string_view text);
    // Which of two texts comes first in what follows the last text waited for: 0 or 1, or -1 for neither.
    [[nodiscard]] int waitForFirst(std::string_view first, std::string_view second);
    [[nodiscard]] bool answers(std::string_view typed, std::string_view text)
    {
        type(typed);
        return waitFor(text);
    }
    pid_t pid() const { return mPid; }
    // The terminal's modes now, which outlast the program.
    termios terminalModes() const;
    // Whether the program has ended, which leaves it to `finish` to collect.
    bool hasEnded() const;
    // Everything printed so far.
    const std::string& output() const { return mOutput; }

    // Reads to the end and answers how it exited. One that outlasts the patience of tests is killed.
    test::Outcome finish();

private:
    bool readSome(double seconds);

    pid_t mPid = 0;
    Input mKind;
    FileDescriptor mWriter; // the terminal's master side, or the end of the input pipe
    FileDescriptor mReader; // the master side again, or the end of the output pipe
    std::string mOutput;
    size_t mSeen = 0;
};

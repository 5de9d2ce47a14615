#include "tests/lang/console/session.h"

#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>

namespace {

constexpr char endOfFile = '\x04';

void check(bool succeeded, const char* what)
{
    if (!succeeded)
        throw std::runtime_error(what);
}

// A terminal that echoes, as the line editor expects, and does not turn line feeds into line ends, so
// that the output reads as the program wrote it.
FileDescriptor openTerminal(FileDescriptor& master)
{
    master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    check(master && grantpt(master.get()) == 0 && unlockpt(master.get()) == 0, "no pseudo-terminal");
    FileDescriptor slave(open(ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios settings;
    check(slave && tcgetattr(slave.get(), &settings) == 0, "cannot set up the terminal");
    settings.c_oflag &= ~tcflag_t(OPOST);
    check(tcsetattr(slave.get(), TCSANOW, &settings) == 0, "cannot set up the terminal");
    return slave;
}

std::pair<FileDescriptor, FileDescriptor> openPipe()
{
    int ends[2];
    check(pipe2(ends, O_CLOEXEC) == 0, "no pipe");
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

} // namespace

Session::Session(Input input, const std::vector<std::string>& arguments)
    : Session(input, test::binPath("qzlang"), arguments)
{
}

Session::Session(Input input, std::string program, const std::vector<std::string>& arguments) : mKind(input)
{
    std::vector<std::string> words{std::move(program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    FileDescriptor slave, childInput, childOutput;
    if (input == Input::terminal) {
        // The keys that the tests type are those of this terminal.
        setenv("TERM", "xterm", 1);
        slave = openTerminal(mWriter);
        mReader.reset(fcntl(mWriter.get(), F_DUPFD_CLOEXEC, 0));
        // A new session, whose first terminal opened becomes its controlling one.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, ptsname(mWriter.get()), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    } else {
        std::tie(childInput, mWriter) = openPipe();
        std::tie(mReader, childOutput) = openPipe();
        posix_spawn_file_actions_adddup2(&actions, childInput.get(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, childOutput.get(), STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failure = posix_spawn(&mPid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    check(failure == 0, "cannot start qzlang");
    // Typing waits for room in `type`, which meanwhile takes the output.
    check(fcntl(mWriter.get(), F_SETFL, fcntl(mWriter.get(), F_GETFL) | O_NONBLOCK) == 0, "cannot type");
}

Session::~Session()
{
    if (mPid) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

void Session::type(std::string_view text)
{
    // The program echoes what it reads and stops reading while its output waits to be taken, so what it
    // prints is taken meanwhile, as a terminal's window does while a user pastes.
    pollfd ends[] = {{.fd = mWriter.get(), .events = POLLOUT}, {.fd = mReader.get(), .events = POLLIN}};
    while (!text.empty()) {
        const int ready = TEMP_FAILURE_RETRY(poll(ends, 2, int(test::patienceSeconds * 1000)));
        check(ready > 0, "cannot type");
        if (ends[1].revents && !readSome(0))
            ends[1].fd = -1; // the program has closed its output
        if (!ends[0].revents)
            continue;
        const ssize_t written = TEMP_FAILURE_RETRY(write(mWriter.get(), text.data(), text.size()));
        check(written > 0 || errno == EAGAIN, "cannot type");
        if (written > 0)
            text.remove_prefix(size_t(written));
    }
}

void Session::typeUnread(std::string_view text)
{
    pollfd room{.fd = mWriter.get(), .events = POLLOUT};
    while (!text.empty()) {
        check(TEMP_FAILURE_RETRY(poll(&room, 1, int(test::patienceSeconds * 1000))) > 0, "cannot type");
        const ssize_t written = TEMP_FAILURE_RETRY(write(mWriter.get(), text.data(), text.size()));
        check(written > 0 || errno == EAGAIN, "cannot type");
        if (written > 0)
            text.remove_prefix(size_t(written));
    }
}

void Session::endInput()
{
    if (mKind == Input::terminal)
        type(std::string(1, endOfFile));
    else
        mWriter.reset();
}

bool Session::hasEnded() const
{
    siginfo_t info{};
    return waitid(P_PID, id_t(mPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == mPid;
}

termios Session::terminalModes() const
{
    termios modes{};
    check(tcgetattr(mWriter.get(), &modes) == 0, "cannot read the terminal's modes");
    return modes;
}

bool Session::readSome(double seconds)
{
    pollfd source{.fd = mReader.get(), .events = POLLIN};
    if (poll(&source, 1, int(seconds * 1000)) <= 0)
        return false;
    char buffer[4096];
    const ssize_t size = TEMP_FAILURE_RETRY(read(mReader.get(), buffer, sizeof buffer));
    // The terminal's side that is typed on does not block, and the side that is read shares its mode.
    if (size < 0 && errno == EAGAIN)
        return true;
    // A terminal whose other side has closed fails with EIO rather than reading nothing.
    if (size <= 0)
        return false;
    mOutput.append(buffer, size_t(size));
    return true;
}

bool Session::waitFor(std::string_view text)
{
    const double deadline = test::monotonicSeconds() + test::patienceSeconds;
    for (;;) {
        if (const size_t found = mOutput.find(text, mSeen); found != mOutput.npos) {
            mSeen = found + text.size();
            return true;
        }
        const double left = deadline - test::monotonicSeconds();
        if (left <= 0 || !readSome(left))
            return false;
    }
}

int Session::waitForFirst(std::string_view first, std::string_view second)
{
    const double deadline = test::monotonicSeconds() + test::patienceSeconds;
    for (;;) {
        const size_t a = mOutput.find(first, mSeen), b = mOutput.find(second, mSeen);
        if (a != mOutput.npos || b != mOutput.npos) {
            const bool isFirst = a < b;
            mSeen = isFirst ? a + first.size() : b + second.size();
            return isFirst ? 0 : 1;
        }
        const double left = deadline - test::monotonicSeconds();
        if (left <= 0 || !readSome(left))
            return -1;
    }
}

test::Outcome Session::finish()
{
    while (readSome(test::patienceSeconds)) {
    }
    int status = 0;
    const pid_t pid = std::exchange(mPid, 0);
    if (!test::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return {.status = test::exitStatus(status), .output = mOutput};
}

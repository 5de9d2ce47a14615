#include "lang/primitives/text/regexp.h"

#include "foundation/files/file_descriptor.h"
#include "foundation/streams/c_locale.h"
#include "lang/runtime/interpreter/halt.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <regex.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t maxGroupRanges = 256;
constexpr int32_t nulTerminated = -1;

// One code unit for each byte, so that ICU's positions are byte positions.
std::u16string widen(std::string_view bytes)
{
    std::u16string wide(bytes.size(), 0);
    std::ranges::transform(bytes, wide.begin(), [](unsigned char byte) { return char16_t(byte); });
    return wide;
}

// A pattern can take time exponential in the length of the text. ICU calls this every few thousand steps
// of a match, so a halt ends the search at once, and with it the run.
UBool U_CALLCONV continueUnlessHalted(const void*, int32_t)
{
    return !isRunHalting();
}

RegexpMatch matchRegexpHere(const char* subject, const char* pattern)
{
    const CLocaleScope locale;
    regex_t expression;
    if (regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB) != 0)
        return RegexpMatch::badPattern;
    const bool found = regexec(&expression, subject, 0, nullptr, 0) == 0;
    regfree(&expression);
    return found ? RegexpMatch::found : RegexpMatch::notFound;
}

// The C library's matcher tries every way through a back reference, in time exponential in the length of
// the subject, and its compiler writes out bounded repeats, in time exponential in their nesting; neither
// can be asked to stop. A pattern that may hold either, a brace or a backslash before a digit anywhere in
// it, is therefore compiled and run in a child process, which a halt ends.
bool mayTakeLong(std::string_view pattern)
{
    for (size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '{')
            return true;
        if (pattern[at] == '\\' && at + 1 < pattern.size() && pattern[at + 1] >= '1'
            && pattern[at + 1] <= '9')
            return true;
    }
    return false;
}

[[noreturn]] void answerToParent(pid_t parent, int descriptor, const char* subject, const char* pattern)
{
    // Nothing is left to wait for the answer once the program has ended, however it ended.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    // Ctrl+C reaches the whole group of processes; the halt is the parent's to make.
    signal(SIGINT, SIG_IGN);
    const auto answer = char(matchRegexpHere(subject, pattern));
    _exit(write(descriptor, &answer, 1) == 1 ? 0 : 1);
}

// Once halted, the answer is no match, which the run never sees.
RegexpMatch matchRegexpApart(const char* subject, const char* pattern)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return RegexpMatch::badPattern;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
        answerToParent(parent, ends[1], subject, pattern);
    close(ends[1]);
    const FileDescriptor answers(ends[0]);
    if (child < 0)
        return RegexpMatch::badPattern;

    const bool ended = awaitUnlessHalted(answers.get());
    char answer = char(RegexpMatch::badPattern);
    if (!ended || read(answers.get(), &answer, 1) != 1)
        kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ended ? RegexpMatch(answer) : RegexpMatch::notFound;
}

} // namespace

RegexpMatch matchRegexp(const char* subject, const char* pattern)
{
    return mayTakeLong(pattern) ? matchRegexpApart(subject, pattern) : matchRegexpHere(subject, pattern);
}

std::optional<std::vector<GroupRange>> findRegexpGroups(std::string_view text, std::string_view pattern)
{
    const std::u16string wideText = widen(text);
    const std::u16string widePattern = widen(pattern);

    // Every ICU call does nothing once the status holds an error, so one test at the end is enough.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<URegularExpression, void (*)(URegularExpression*)> expression(
        uregex_open(widePattern.c_str(), nulTerminated, UREGEX_MULTILINE, nullptr, &status), uregex_close);
    uregex_setMatchCallback(expression.get(), continueUnlessHalted, nullptr, &status);
    uregex_setText(expression.get(), wideText.c_str(), nulTerminated, &status);
    const int lastGroup = uregex_groupCount(expression.get(), &status);

    std::vector<GroupRange> ranges;
    while (ranges.size() < maxGroupRanges && uregex_findNext(expression.get(), &status)) {
        for (int group = 0; group <= lastGroup && ranges.size() < maxGroupRanges; ++group) {
            ranges.push_back({.start = std::max(uregex_start(expression.get(), group, &status), 0),
                              .end = std::max(uregex_end(expression.get(), group, &status), 0)});
        }
    }
    if (U_FAILURE(status))
        return std::nullopt;
    return ranges;
}

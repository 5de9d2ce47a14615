/*
 * Decides whether posted text meets a list of expectations. compare() splits the text into lines
 * and walks both lists once, side by side, stopping at the first mismatch. Blanks at the end of a
 * posted line are ignored; those at its start count.
 */
#include "tests/language_test/expectations.h"

#include <algorithm>
#include <fnmatch.h>

namespace test {
namespace {

// Uses fnmatch with its other special characters escaped, so the pattern [*, 3]? is passed on as
// \[*, 3]\? and its bracket and question mark stand for themselves.
bool isLike(std::string_view line, std::string_view pattern)
{
    std::string onlyStarsSpecial;
    for (const char c : pattern) {
        if (c == '?' || c == '[' || c == '\\')
            onlyStarsSpecial += '\\';
        onlyStarsSpecial += c;
    }
    return fnmatch(onlyStarsSpecial.c_str(), std::string(line).c_str(), 0) == 0;
}

bool meets(std::string_view line, const Expectation& expectation)
{
    line = trimEnd(line);
    return expectation.kind == Expectation::Kind::Like ? isLike(line, expectation.text)
                                                       : line == expectation.text;
}

} // namespace

Comparison compare(std::span<const Expectation> expectations, std::string_view posted)
{
    using Verdict = Comparison::Verdict;
    const std::vector<std::string_view> lines = splitLines(posted);
    auto next = lines.begin();
    bool skipping = false;
    for (const Expectation& expectation : expectations) {
        if (expectation.kind == Expectation::Kind::AnyLines) {
            skipping = true;
            continue;
        }
        // Skips to the first line that fits and never goes back to try a later one.
        while (skipping && next != lines.end() && !meets(*next, expectation))
            ++next;
        skipping = false;

        const std::string expected = "expected: " + expectation.text;
        // Kept apart from Differs because more text could still meet the expectation; a caller
        // that waits goes on while it gets this verdict.
        if (next == lines.end())
            return {Verdict::Incomplete, expected + "\nbut that was not posted", expectation.line};
        if (!meets(*next, expectation))
            return {Verdict::Differs, expected + "\n  posted: " + std::string(*next), expectation.line};
        ++next;
    }
    // A trailing AnyLines leaves skipping set and so accepts whatever remains.
    if (!skipping && next != lines.end())
        return {Verdict::Differs, "nothing more was expected\n  posted: " + std::string(*next)};
    return {};
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        // A last line without a line end has end equal to the size, and end + 1 would reach past
        // the text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::string_view trimEnd(std::string_view line)
{
    // For a line of nothing but blanks the search gives npos, and adding 1 wraps it to 0: an empty
    // line.
    return line.substr(0, line.find_last_not_of(" \t\r") + 1);
}

} // namespace test

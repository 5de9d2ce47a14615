#include "lang/primitives/text/regexp.h"

#include "foundation/streams/c_locale.h"
#include "lang/runtime/interpreter/halt.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <memory>
#include <regex.h>
#include <string>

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

} // namespace

RegexpMatch matchRegexp(const char* subject, const char* pattern)
{
    const CLocaleScope locale;
    regex_t expression;
    if (regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB) != 0)
        return RegexpMatch::badPattern;
    const bool found = regexec(&expression, subject, 0, nullptr, 0) == 0;
    regfree(&expression);
    return found ? RegexpMatch::found : RegexpMatch::notFound;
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

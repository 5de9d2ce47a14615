// The two dialects of regular expressions that Strings know. Both work on bytes, not on UTF-8.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

enum class RegexpMatch { found, notFound, badPattern };

// Whether a POSIX extended expression matches anywhere in the subject. A halt of the running code ends a
// long search, answering no match.
RegexpMatch matchRegexp(const char* subject, const char* pattern);

// Where a group lies in the searched text. One that took no part in its match is empty, at 0.
struct GroupRange {
    int start;
    int end;
};

// The groups of the successive matches of an ICU expression, the whole match first and at most 256
// in all. Anchors also match at line boundaries. Nothing if ICU reports an error, or when a halt of the
// running code ends a long search.
std::optional<std::vector<GroupRange>> findRegexpGroups(std::string_view text, std::string_view pattern);

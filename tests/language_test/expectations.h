// Compares posted text with the lines that a language test expects.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test {

struct Expectation {
    enum class Kind { Exact, Like, AnyLines };

    Kind kind = Kind::Exact;
    std::string text;
    int line = 0;
};

struct Comparison {
    enum class Verdict { Matches, Incomplete, Differs };

    Verdict verdict = Verdict::Matches;
    std::string complaint;
    int line = 0; // of the expectation that was not met; 0 when there was none left
};

Comparison compare(std::span<const Expectation> expectations, std::string_view posted);

// The last line needs no line end.
std::vector<std::string_view> splitLines(std::string_view text);
std::string_view trimEnd(std::string_view line);

} // namespace test

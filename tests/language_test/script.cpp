/*
 * Cuts a test's source into sections at its heading lines and collects the expectations written in
 * comments. An expectation keeps its line number in the whole file, so that a failure can point to
 * it. The comments stay in the section's text as well.
 */
#include "tests/language_test/script.h"

#include <map>
#include <optional>
#include <stdexcept>

namespace test {
namespace {

const std::map<std::string_view, Section::Kind> headings = {
    {"// run", Section::Kind::Run},
    {"// run and wait", Section::Kind::RunAndWait},
    {"// recompile", Section::Kind::Recompile},
    {"// classes", Section::Kind::Classes},
};

// What follows the label and its one blank.
std::optional<std::string> textAfter(std::string_view comment, std::string_view label)
{
    if (!comment.starts_with(label))
        return std::nullopt;
    comment.remove_prefix(label.size());
    // Removes one blank at most, so further ones belong to the expected text: three blanks before
    // a 2 leave two.
    return std::string(comment.substr(comment.starts_with(' ') ? 1 : 0));
}

Expectation parseExpectation(std::string_view comment, int line)
{
    if (const auto text = textAfter(comment, "// expect:"))
        return {*text == "..." ? Expectation::Kind::AnyLines : Expectation::Kind::Exact, *text, line};
    if (const auto pattern = textAfter(comment, "// expect like:"))
        return {Expectation::Kind::Like, *pattern, line};
    throw std::runtime_error("line " + std::to_string(line) + ": malformed expectation");
}

} // namespace

std::vector<Section> parseScript(std::string_view source)
{
    // Text before the first heading belongs to this section, which also means that back() below
    // has something to return.
    std::vector<Section> sections(1);
    int number = 0;
    for (const std::string_view line : splitLines(source)) {
        ++number;
        // The whole line must equal a heading, apart from blanks at its end; code before it makes
        // it ordinary text.
        if (const auto heading = headings.find(trimEnd(line)); heading != headings.end()) {
            sections.push_back({.kind = heading->second, .firstLine = number + 1});
            continue;
        }
        sections.back().text.append(line) += '\n';
        // Searches for the shorter beginning, so that a mistyped label reaches parseExpectation
        // and throws instead of passing as a plain comment.
        if (const size_t start = line.find("// expect"); start != line.npos)
            sections.back().expectations.push_back(parseExpectation(trimEnd(line.substr(start)), number));
    }
    return sections;
}

} // namespace test

// The command line of `qzlang`.
#pragma once

#include <optional>
#include <span>
#include <string>

struct Options {
    enum class Source { StandardInput, File, Code };

    Source source = Source::StandardInput;
    std::string argument; // the file's path or the code
    bool wait = false;
    bool verbose = false;
    bool help = false;
};

extern const char* const usageText;

// `words` is without the program's name. Nothing when they make no sense.
std::optional<Options> parseOptions(std::span<char* const> words);

// The command line of `qzlang`.
#pragma once

#include <span>
#include <string>

struct Options {
    enum class Source { StandardInput, File, Code };

    Source source = Source::StandardInput;
    std::string argument; // the file's path or the code
    bool wait = false;
    bool verbose = false;
    bool help = false;
    std::string problem; // what makes no sense in the command line, if anything
};

extern const char* const usageText;

// `words` is without the program's name.
Options parseOptions(std::span<char* const> words);

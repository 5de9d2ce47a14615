/*
 * Reads the command line in one pass from left to right and holds the help text as a single
 * literal. The pass ends at the first word that makes no sense, and what was read before it stays
 * set, so `problem` has to be looked at before the other fields are used.
 */
#include "lang/console/options.h"

#include <string_view>

const char* const usageText = R"(usage: qzlang [OPTION...] [FILE | -e CODE]
  FILE        evaluate the file
  -e CODE     evaluate the code and post its value
              with neither, do that for each block of standard input,
              which ends with the line that closes its brackets; at a
              terminal Up and Down recall earlier blocks, and Ctrl+C
              halts what runs, drops what is typed, or else ends
  --wait      then keep clocks and ports running, until 0.exit, SIGINT or SIGTERM
  --verbose   show the start-up text
  -h, --help  show this text

In the language, thisProcess.stop silences every sound and empties every
clock, and this renders the first 20 seconds of a piece to a sound file,
faster than they play:
  CommandFile.capture(20) { File.use("piece.qz", "r", _.readAll).interpret }.render("piece.wav")
)";

Options parseOptions(std::span<char* const> words)
{
    Options options;
    for (size_t i = 0; i < words.size() && options.problem.empty(); ++i) {
        const std::string_view word = words[i];
        // The source itself marks that one was given, so a second is refused even after an empty
        // `-e ""`.
        const bool hasSource = options.source != Options::Source::StandardInput;
        if (word == "--wait") {
            options.wait = true;
        } else if (word == "--verbose") {
            options.verbose = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "-e" && i + 1 == words.size()) {
            // Tested before `hasSource`, so `a.qz -e` gets this message, and `words[++i]` below
            // always has a word to take.
            options.problem = "-e needs the code to evaluate after it";
        } else if (word.starts_with('-') && word != "-e") {
            options.problem = "unknown option " + std::string(word);
        } else if (hasSource) {
            options.problem = "only one FILE or -e CODE can be given";
        } else if (word == "-e") {
            options.source = Options::Source::Code;
            // Takes the next word whatever it looks like: `-e --wait` evaluates `--wait` as code.
            options.argument = words[++i];
        } else {
            options.source = Options::Source::File;
            options.argument = word;
        }
    }
    return options;
}

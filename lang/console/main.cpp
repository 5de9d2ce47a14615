// qzlang: the language in a terminal.

#include "foundation/files/file_descriptor.h"
#include "foundation/files/paths.h"
#include "lang/console/console.h"
#include "lang/console/main_loop.h"
#include "lang/console/options.h"
#include "lang/console/standard_input.h"
#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/program_exit.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/post/standard_output_sink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int usageErrorStatus = 2;
constexpr int signalledStatus = 128;

// False when the file cannot be read or does not parse, so that nothing waits for it.
bool runFile(const std::string& path)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    ssize_t size = file ? 1 : -1;
    while (size > 0)
        size = readSome(file.get(), text);
    if (size < 0) {
        error("Cannot read '%s': %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return evaluateFile(realPath(path).value_or(path), text);
}

bool isInteractive(const Options& options)
{
    return options.source == Options::Source::StandardInput && isatty(STDIN_FILENO);
}

// The exit status: failure when something went wrong, and the shell's status of a signal that stopped
// code while it ran, so that a script sees that the piece did not run to its end. A session at a
// terminal that the user ends has not failed, whatever went wrong in it on the way.
int run(const Options& options, MainLoop& loop)
{
    const bool interactive = isInteractive(options);
    if (!startLibrary(options.verbose ? StartUpText::Always : StartUpText::OnFailure))
        return EXIT_FAILURE;
    // At a terminal Ctrl+C is the user's key, and only a wait ends by signals alone.
    loop.catchStopSignals(!interactive || options.wait);
    // `0.exit` without a terminal is an end of the piece's own, as is the end of its code.
    if (!interactive)
        letExitWaitForTheReader(&MainLoop::endAtOnceOnStopSignals);
    if (interactive && !options.wait)
        loop.catchInterrupts();

    if (options.source == Options::Source::StandardInput)
        runStandardInput(loop);
    else if (options.source == Options::Source::Code)
        evaluateAndPost(options.argument);
    else if (!runFile(options.argument))
        return EXIT_FAILURE;

    if (options.wait) {
        loop.waitAtRest();
        while (!loop.stopRequested())
            loop.runOnce();
        loop.settleStop();
    }
    if (const int signal = options.wait ? loop.haltingSignal() : loop.stopSignal())
        return signalledStatus + signal;
    return !interactive && languageHasFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(std::span(argv, size_t(argc)).subspan(1));
    if (!options.problem.empty()) {
        std::fprintf(stderr, "qzlang: %s\n%s", options.problem.c_str(), usageText);
        return usageErrorStatus;
    }
    if (options.help) {
        std::fputs(usageText, stdout);
        return EXIT_SUCCESS;
    }

    catchCrashes();
    initLanguage();
    StandardOutputSink output;
    MainLoop loop;
    const int status = run(options, loop);
    finiLanguage();
    runExitActions();
    // A run that came to its end by itself waits for its reader however long it takes, as any program
    // that writes to a pipe does, since a pager reads only as the user asks. An end that was asked for, at
    // a terminal or by a signal, waits a while only for a reader that has stopped: what it has not taken
    // by then is lost.
    if ((isInteractive(options) || !MainLoop::endAtOnceOnStopSignals()) && !output.finish(exitOutputPatience))
        exitProgram(status);
    return status;
}

/*
 * Runs the language from the main thread by entering it for one short piece of work at a time.
 * Start-up opens the port and compiles the library with its posts held back, then decides whether
 * to show them. Command lines and files share one path into the interpreter, which records a run
 * that did not return normally. That record, the process's own answer and the overflow count
 * together decide whether the language has failed.
 */
#include "lang/console/console.h"

#include "lang/compiler/command_line.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/library_driver.h"
#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/post/post_sink.h"

namespace {

// Nothing clears this, so one failed run still counts after later ones succeed.
bool gRunEndedInException = false;

// Takes the place of the installed sink until `release`.
class HeldText final : public PostSink {
public:
    HeldText()
    {
        // What was posted earlier still goes to the old sink.
        flushPostBuf();
        setPostSink(this);
    }

    void show(std::string_view text) override { mText += text; }
    bool acceptsAnyThread() const override { return true; }

    std::string release()
    {
        // Text still in the buffer must arrive here before the old sink returns, or it would
        // escape the held text.
        flushPostBuf();
        setPostSink(mInstalled);
        return std::move(mText);
    }

private:
    PostSink* const mInstalled = gPostView;
    std::string mText;
};

void runCommandLine(std::string_view text, const char* selector)
{
    // Stays false when an exception leaves the interpreter before the next assignment.
    bool returned = false;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry&) {
        interpretCmdLine(text, selector);
        returned = true;
    });
    gRunEndedInException |= !returned;
}

bool askProcessIfFailed()
{
    bool failed = false;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        failed = entry.send(entry.process(), "hasFailed").isTrue();
    });
    return failed;
}

// Posts what is wrong when the text does not parse. Text without code parses: running it says so.
bool parses(std::string_view text)
{
    bool parsed = true;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        parsed = compileCommandLine(entry.globals(), text) || compileErrors == 0;
    });
    return parsed;
}

} // namespace

bool startLibrary(StartUpText show)
{
    HeldText held;
    const bool hasPort = openLanguagePort();
    const bool compiled = compileLibrary();
    const std::string text = held.release();
    // The process is asked only after a successful compilation. Held text that is not shown is
    // lost, so a missing port gets its own line below.
    if (show == StartUpText::Always || !compiled || askProcessIfFailed())
        postText(text);
    else if (!hasPort)
        post("No networking.\n");
    return compiled;
}

void evaluate(std::string_view text)
{
    runCommandLine(text, "interpretCmdLine");
}

void evaluateAndPost(std::string_view text)
{
    runCommandLine(text, "interpretPrintCmdLine");
}

bool evaluateFile(const std::string& path, std::string_view text)
{
    enterLanguageNow(OSAccess::Allowed,
                     [&](LanguageEntry& entry) { entry.send(entry.process(), "nowExecutingPath_", path); });
    const CommandLineFile file(path, text);
    if (!parses(text)) {
        // Nothing runs after a failed parse, so `runCommandLine` could not record this failure.
        gRunEndedInException = true;
        return false;
    }
    evaluate(text);
    return true;
}

bool stopWhatPlays()
{
    bool played = false;
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        played = entry.send(entry.process(), "stopIfPlaying").isTrue();
    });
    return played;
}

bool languageHasFailed()
{
    if (gRunEndedInException || askProcessIfFailed())
        return true;
    const std::lock_guard lock(gLangMutex);
    return gNumStackOverflows > 0;
}

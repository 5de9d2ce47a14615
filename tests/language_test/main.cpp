// usage: language_test [--stress] FILE
//
// Runs one language test (see script.h) as the console would, in a home and working folder of its own.
// With --stress the collector works at every allocation.

#include "foundation/files/paths.h"
#include "lang/console/console.h"
#include "lang/console/main_loop.h"
#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/gc.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/post/post_sink.h"
#include "tests/language_test/script.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unistd.h>
#include <utility>

using test::Section;
using Verdict = test::Comparison::Verdict;

namespace {

// The text posted since it was last taken.
class Transcript final : public PostSink {
public:
    Transcript() { setPostSink(this); }
    ~Transcript() override { setPostSink(nullptr); }

    void show(std::string_view text) override
    {
        const std::lock_guard lock(mMutex);
        mText += text;
    }
    bool acceptsAnyThread() const override { return true; }

    std::string completeLines()
    {
        flushPostBuf();
        const std::lock_guard lock(mMutex);
        return mText.substr(0, mText.rfind('\n') + 1);
    }

    std::string take()
    {
        flushPostBuf();
        const std::lock_guard lock(mMutex);
        return std::exchange(mText, {});
    }

private:
    std::mutex mMutex;
    std::string mText;
};

class Runner {
public:
    explicit Runner(std::string path) : mPath(std::move(path)) {}

    // Goes on after a section that fails, so that one run shows them all.
    bool run(const std::vector<Section>& sections)
    {
        if (!startLibrary(StartUpText::OnFailure) || languageHasFailed()) {
            std::fputs(mTranscript.take().c_str(), stdout);
            return false;
        }
        bool passed = true;
        for (const Section& section : sections) {
            if (section.kind != Section::Kind::Classes)
                passed &= runSection(section);
        }
        return passed;
    }

private:
    bool runSection(const Section& section)
    {
        if (section.kind == Section::Kind::Recompile)
            startLibrary(StartUpText::OnFailure);
        evaluateFile(mPath, section.text);
        if (section.kind == Section::Kind::RunAndWait)
            waitForLines(section);

        const std::string posted = mTranscript.take();
        const test::Comparison result = test::compare(section.expectations, posted);
        if (result.verdict == Verdict::Matches)
            return true;
        std::printf("%s:%d: failed\n%s\n--- all that its section posted:\n%s---\n", mPath.c_str(),
                    result.line ? result.line : section.firstLine, result.complaint.c_str(), posted.c_str());
        std::fflush(stdout);
        return false;
    }

    void waitForLines(const Section& section)
    {
        const double deadline = test::monotonicSeconds() + test::patienceSeconds;
        while (test::compare(section.expectations, mTranscript.completeLines()).verdict == Verdict::Incomplete
               && test::monotonicSeconds() < deadline)
            mLoop.runOnce();
        // What one run of the language posts, as an error's report, comes line by line: once the lines
        // that the section expects are in, the run that posted the last of them ends first, so that the
        // rest of what it posts is this section's and not the next one's.
        const std::lock_guard lock(gLangMutex);
    }

    const std::string mPath;
    Transcript mTranscript;
    MainLoop mLoop;
};

// The test's own classes become the user's extensions.
void prepareHome(const std::vector<Section>& sections)
{
    const std::string home = test::scratchPath();
    if (setenv("HOME", home.c_str(), 1) != 0 || chdir(home.c_str()) != 0)
        throw std::runtime_error("cannot use " + home);
    for (const Section& section : sections) {
        if (section.kind != Section::Kind::Classes)
            continue;
        const std::string name = "/classes_from_line_" + std::to_string(section.firstLine) + ".qz";
        test::writeFile(qz_GetUserExtensionDirectory() + name, section.text);
    }
}

} // namespace

int main(int argc, char** argv)
try {
    const bool stress = argc == 3 && std::string_view(argv[1]) == "--stress";
    if (argc != 2 && !stress)
        throw std::runtime_error("usage: language_test [--stress] FILE");
    gCollectorStress |= stress;

    const std::string path = realPath(argv[argc - 1]).value_or(argv[argc - 1]);
    const std::vector<Section> sections = test::parseScript(test::readFile(path));
    prepareHome(sections);

    initLanguage();
    const bool passed = Runner(path).run(sections);
    finiLanguage();
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& exception) {
    std::fprintf(stderr, "%s\n", exception.what());
    return EXIT_FAILURE;
}

// Drives the real `quzari` on a test's display, with real keys.
#pragma once

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <filesystem>

namespace test {

// How long the program may take to answer after a key that halts what holds it up. A halt that does not
// work leaves the answer waiting for seconds or for ever; a loaded machine, or a sanitizer, may add
// tenths, so the bound is generous, and the tests print the time they saw.
constexpr double promptAnswerSeconds = 2;

inline Outcome xdotool(std::vector<std::string> words)
{
    words.insert(words.begin(), "xdotool");
    return run(words);
}

// Waits for the window whose title matches, and gives it the keys. A window that is found while the window
// manager is still taking it in cannot be activated yet, so that is tried again.
[[nodiscard]] inline bool activateWindow(const std::string& titlePattern)
{
    return waitUntil([&] {
        return xdotool(
                   {"search", "--sync", "--onlyvisible", "--name", titlePattern, "windowactivate", "--sync"})
                   .status
               == 0;
    });
}

inline void pressKeys(const std::string& keys)
{
    xdotool({"key", keys});
}

inline void typeKeys(const std::string& text)
{
    xdotool({"type", "--", text});
}

// Types into the window whose title matches until `seen` holds. On a loaded machine the window manager may
// name a window active a moment before it has the keyboard, and a key typed then goes to no document; so
// the window is activated and the text typed again, after a wait that a slow program's answer to a key
// that it got keeps within.
template <typename Seen>
[[nodiscard]] bool typeInto(const std::string& titlePattern, const std::string& text, Seen seen)
{
    for (int tries = 0; tries < 5; ++tries) {
        if (!activateWindow(titlePattern))
            return false;
        typeKeys(text);
        if (waitUntil(seen, 5))
            return true;
    }
    return false;
}

inline void evaluateByKey(const std::string& code)
{
    typeKeys(code);
    pressKeys("shift+Return");
    pressKeys("Return");
}

// Language code that leaves a sign, and the wait for that sign.
inline std::string signCode(const std::string& name)
{
    return "File(\"" + scratchPath(name) + "\", \"w\").close";
}

[[nodiscard]] inline bool waitForSign(const std::string& name)
{
    return waitUntil([&] { return std::filesystem::exists(scratchPath(name)); });
}

// What the post window of the running program shows, or nothing while the program cannot answer.
inline std::string postWindowText()
{
    const std::string path = scratchPath("posted");
    const std::string dump = "File.use(\"" + path + "\", \"w\", _.write(CocoaDocument.postWindow.text))";
    return run({binPath("quzari_eval")}, dump).status == 0 ? readFile(path) : "";
}

// The text of the open document of that title, or nothing while the program cannot answer.
inline std::string documentText(const std::string& title)
{
    const std::string path = scratchPath("shown");
    const std::string dump = "File.use(\"" + path
                             + "\", \"w\", _.write(CocoaDocument.all.find { |d| d.title == \"" + title
                             + "\" }.text))";
    return run({binPath("quzari_eval")}, dump).status == 0 ? readFile(path) : "";
}

} // namespace test

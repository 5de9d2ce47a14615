// Lines typed at a terminal, read through readline: the keys that terminals send move and edit within
// the line, also over characters of several bytes, and Up and Down walk through earlier blocks, of this
// session and of those before it, which a history file keeps. No key is ever taken as text that it does
// not stand for: a key that has no binding does nothing.
//
// Readline is one per process, so there is one editor at a time, on the main thread. It reads standard
// input itself, a read at a time, and hands back whole lines. While it lives it is also the post sink:
// text that other threads post while a line is edited shows above the line, which is then drawn again.
// All that it writes goes through one queue (queued_output.h), so the main thread never waits for the
// terminal or standard output.
// The terminal has its own modes back whenever the program lets it go (terminal_modes.h).
#pragma once

#include "lang/runtime/post/post_sink.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class LineEditor final : public PostSink {
public:
    explicit LineEditor(std::string historyPath);
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;
    ~LineEditor() override; // leaves the terminal and the post sink as it found them

    // Shows the prompt and edits a line until it is finished.
    void start(const char* prompt);
    bool isEditing() const { return mEditing; }

    // Hands the editor what the terminal has sent, without waiting for more, and answers the line once
    // Enter has finished it. After Ctrl+D on an empty line, or when the terminal is gone, `hasEnded`.
    std::optional<std::string> readLine();
    bool hasEnded() const { return mEnded; }
    // Whether some of what the terminal sent waits in the editor, which then reads it without asking.
    bool hasInput() const;

    // Ctrl+C: forgets the line and what was typed ahead of it, and stops editing. Answers whether
    // anything had been typed.
    bool cancel();

    // Shows the prompt and the line being edited again, on a line of their own, as after a stop.
    void redraw();

    // Adds a block to the history, also in the file.
    void remember(const std::string& block);

    void show(std::string_view text) override;
    bool acceptsAnyThread() const override { return true; }
    bool holdsUpPosters() const override { return false; }

    // Ends the line on the terminal, after all that the editor has written.
    void breakLine();

private:
    // Readline's handler of a finished line, which it hands over as null at the end.
    static void takeLine(char* line);

    // Main thread. What was posted during the line comes out before anything else once it ends.
    void setEditing(bool editing);
    void showPosted();
    // Any thread, at the end of the program, which gives the main thread no turn to draw it: what was
    // posted during the line goes out below it, once the main thread has finished drawing, if it was.
    void writePosted();

    std::string mHistoryPath;
    PostSink* const mOutput; // the sink before the editor, and again after it
    const std::thread::id mMainThread;
    FILE* const mTerminal;   // where readline draws
    std::mutex mOutputMutex; // for `mPosted`, writes of `mEditing` and calls of `mOutput`
    std::string mPosted;     // while a line is edited
    bool mEditing = false;
    bool mEnded = false;
    int mUnsaved = 0; // blocks that the history file still lacks
    std::optional<std::string> mLine;
};

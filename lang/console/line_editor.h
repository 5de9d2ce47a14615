// Lines typed at a terminal, read through readline: the keys that terminals send move and edit within
// the line, also over characters of several bytes, and Up and Down walk through earlier blocks, of this
// session and of those before it, which a history file keeps. No key is ever taken as text that it does
// not stand for: a key that has no binding does nothing.
//
// Readline is one per process, so there is one editor at a time, on the main thread. It reads standard
// input itself, a read at a time, and hands back whole lines.
#pragma once

#include <optional>
#include <string>

class LineEditor {
public:
    explicit LineEditor(std::string historyPath);
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;
    ~LineEditor(); // leaves the terminal as it found it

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

    // Adds a block to the history, also in the file.
    void remember(const std::string& block);

private:
    // Readline's handler of a finished line, which it hands over as null at the end.
    static void takeLine(char* line);

    std::string mHistoryPath;
    bool mEditing = false;
    bool mEnded = false;
    int mUnsaved = 0; // blocks that the history file still lacks
    std::optional<std::string> mLine;
};

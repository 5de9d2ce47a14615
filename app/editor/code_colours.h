// The colours of code, worked out as each line is drawn rather than stored in the text, so that a long file
// opens without a piece of text for every word and its colours follow every edit. Each line keeps, in its
// block's user state, the scanner's state at its start; a change makes those after it unknown, and they are
// found again, in order, only as far as a line that is shown needs them.
// Main thread only.
#pragma once

#include "app/editor/lazy_layout.h"
#include "app/formats/syntax_colors.h"
#include "platform/desktop/graphics/geometry.h"

#include <QTextCharFormat>
#include <QTimer>
#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;
struct Token;

class CodeColours final : public DrawnFormats {
public:
    // The format of each colour, taken as the colouring starts.
    using Palette = std::vector<std::pair<const QZColor*, QTextCharFormat>>;

    // `redraw` shows the text again once guessed colours may have changed.
    CodeColours(QTextDocument& text, std::function<void()> redraw);

    void textChangedFrom(const QTextBlock& block) override;
    QList<QTextLayout::FormatRange> formatsOf(const QTextBlock& block) override;

    // Takes what a copy of the selected lines needs in order to be coloured as they are drawn now, at any
    // later time: the fill puts the selected text into an empty document and colours it.
    std::function<void(QTextDocument&)> colouredCopyOf(const QTextCursor& selection);

private:
    enum class Closes : uint32_t { unknown, yes, no, guessed };
    // On from the lines that a long open token was guessed to close in, to find out whether it does.
    struct Walk {
        int from, next;
        ScanState state;
    };

    ScanState stateAt(const QTextBlock& block);
    // Of that many lines from the first.
    void learnStates(int count);
    QList<QTextLayout::FormatRange> guessedFormatsOf(const QTextBlock& block, int number);
    void catchUp();
    void walkOn();
    // Reads on from `line`, where `state` holds, at most `count` lines, and learns the states found on the
    // way. Once a line ends the token open there, whether it closes it, with `line` at that line; else
    // nothing, with `line` and `state` those of the next line to read.
    std::optional<bool> readOn(QTextBlock& line, ScanState& state, int count);
    // Whether a later line closes the token that the end of this one leaves open.
    bool closesLater(const QTextBlock& block);
    void setCloses(QTextBlock block, Closes closes);
    // Of the lines from `from` up to `end`, which all leave one token open.
    void setCloses(QTextBlock from, const QTextBlock& end, Closes closes);

    QTextDocument& mText;
    std::function<void()> mRedraw;
    int mKnown = 1;        // lines whose state at their start is known
    int mGuessedUpTo = -1; // the last line drawn with a guessed state
    std::optional<Walk> mWalk;
    QTimer mCatchUp;
    // Taken as the colouring starts, so that a change of the colours shows from the next colouring on.
    Palette mFormats;
};

// Colours a code text by drawing, when its layout can, and answers whether it did; or stops. A text coloured
// so needs no colouring pass.
bool drawSyntaxColours(QTextDocument& text, bool draws);
bool drawsSyntaxColours(const QTextDocument& text);

// Takes a copy of the selection, with its formats and the colours in which it is drawn, that a fill puts into
// an empty document later. Edits made meanwhile change nothing of it. The costly part, storing each colour as
// a format, waits for the fill, so that a copy that nobody pastes as rich text costs little more than its
// text.
std::function<void(QTextDocument&)> takeColouredCopy(const QTextCursor& selection);

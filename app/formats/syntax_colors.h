// Colours source code. A pass on demand makes the colours formats of the text, which rich text saves; a code
// document draws them instead, line by line from the scanner's state (app/editor/code_colours.h).
// Main thread only.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

class QTextDocument;
class QTextEdit;

// A change shows from the next colouring on.
inline QZColor synColText{0, 0, 0, 1};
inline QZColor synColClass{0, 0, 0.75f, 1};
inline QZColor synColString{0.375f, 0.375f, 0.375f, 1};
inline QZColor synColSymbol{0, 0.45f, 0, 1};
inline QZColor synColComment{0.75f, 0, 0, 1};
inline QZColor synColNumber{0, 0, 0, 1};

// Colours the selection, or everything when nothing is selected, in one undo step. A read-only view stays
// as it is.
void SyntaxColorize(QTextEdit& view);

void colorizeRange(QTextDocument& text, int start, int end);

struct Token {
    int start, end;
    const QZColor* color;
};

// What the scanner carries from one line to the next: the token that is open, what a "-" at the start would
// follow, and whether the pass has ended (at a 0 character) so that nothing after is coloured.
struct ScanState {
    enum class Open : uint8_t { none, bars, symbol, string, comment };
    // Deeper comments are counted as this deep: a text would need some hundred million characters.
    static constexpr uint32_t maxDepth = (1u << 24) - 1;

    Open open = Open::none;
    uint32_t depth = 0; // of an open comment
    bool afterBrace = false, afterOperand = false, ended = false;

    bool operator==(const ScanState&) const = default;
    uint32_t packed() const
    {
        return uint32_t(open) | uint32_t(afterBrace) << 3 | uint32_t(afterOperand) << 4 | uint32_t(ended) << 5
               | depth << 8;
    }
    static ScanState unpacked(uint32_t bits)
    {
        return {Open(bits & 7), bits >> 8, bool(bits & 8), bool(bits & 16), bool(bits & 32)};
    }
};

struct ParagraphScan {
    std::vector<Token> tokens; // closed, each with its colour
    std::optional<Token> open; // the token that the end leaves open, coloured if a later line closes it
    ScanState end;
    bool closesFirst = false; // the token that the start state holds open closes here
};

// Scans the characters of one line, and the break after them unless it is the last, from the state that the
// lines before it left. Without `collects` only the state at the end is found.
ParagraphScan scanParagraph(QStringView characters, bool endsInBreak, ScanState start, bool collects);

#include "app/editor/code_colours.h"

#include "app/formats/plain_text.h"
#include "app/formats/syntax_colors.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <memory>

namespace {

// A line's user state holds the scanner's state at its start, and in these bits whether a later line closes
// the token that its end leaves open.
constexpr uint32_t closesShift = 6, closesBits = 3u << closesShift;

uint32_t bitsOf(const QTextBlock& line)
{
    return uint32_t(line.userState());
}

// A line further than this past the last whose state is known is drawn with a guessed state: finding the
// states of the lines in between costs about a microsecond each.
constexpr int linesReadAtOnce = 10'000;
constexpr int linesPerSlice = 20'000; // of idle time

constexpr int linesLookedBack = 100;

ParagraphScan scanned(const QTextBlock& line, ScanState start, bool collects)
{
    return scanParagraph(line.text(), line.next().isValid(), start, collects);
}

const QTextCharFormat& formatOf(const CodeColours::Palette& palette, const QZColor* color)
{
    for (const auto& [known, format] : palette) {
        if (known == color)
            return format;
    }
    return palette.front().second;
}

// Of a line of that length with its characters and its break.
QList<QTextLayout::FormatRange> lineFormats(const CodeColours::Palette& palette, int length,
                                            const std::vector<Token>& tokens)
{
    // Side by side, since each is drawn over what was drawn before.
    const QTextCharFormat& plain = formatOf(palette, &synColText);
    QList<QTextLayout::FormatRange> formats;
    int end = 0;
    for (const Token& token : tokens) {
        if (token.start > end)
            formats.append({end, token.start - end, plain});
        formats.append({token.start, token.end - token.start, formatOf(palette, token.color)});
        end = token.end;
    }
    if (end < length)
        formats.append({end, length - end, plain});
    return formats;
}

} // namespace

CodeColours::CodeColours(QTextDocument& text, std::function<void()> redraw)
    : mText(text), mRedraw(std::move(redraw))
{
    mCatchUp.setInterval(0);
    mCatchUp.callOnTimeout([this] { catchUp(); });
    for (const QZColor* color :
         {&synColText, &synColClass, &synColString, &synColSymbol, &synColComment, &synColNumber}) {
        QTextCharFormat format;
        format.setForeground(toQt(*color));
        mFormats.emplace_back(color, format);
    }
}

void CodeColours::textChangedFrom(const QTextBlock& block)
{
    // A token that was open from lines before into the change may now close elsewhere, or never.
    for (QTextBlock line = block.previous();
         line.isValid() && line.blockNumber() < mKnown && (bitsOf(line) & closesBits) != 0;
         line = line.previous())
        setCloses(line, Closes::unknown);
    // The changed line may have been split or joined, and its user state gone with the other half.
    mKnown = std::max(1, std::min(mKnown, block.blockNumber()));
    // Its lines may have changed under it; the next line drawn asks again.
    mWalk.reset();
    if (block.blockNumber() == 0)
        mText.begin().setUserState(int(ScanState{}.packed()));
}

ScanState CodeColours::stateAt(const QTextBlock& block)
{
    const int number = block.blockNumber();
    if (number == 0)
        return {};
    learnStates(number + 1);
    return ScanState::unpacked(bitsOf(block) & ~closesBits);
}

void CodeColours::learnStates(int count)
{
    if (count <= mKnown)
        return;
    QTextBlock line = mText.findBlockByNumber(mKnown - 1);
    ScanState state = mKnown == 1 ? ScanState{} : ScanState::unpacked(bitsOf(line) & ~closesBits);
    for (; mKnown < count && line.isValid(); ++mKnown) {
        QTextBlock next = line.next();
        state = scanned(line, state, false).end;
        // Whether a later line closes the token that it leaves open is not known yet.
        next.setUserState(int(state.packed()));
        line = next;
    }
}

// A line far past those whose state is known is first drawn as the lines just before it suggest, which is
// right unless a token spans more than them, and again once the states in between are found, a slice at a
// time while the program is idle, so that no key waits for a whole long text to be read.
QList<QTextLayout::FormatRange> CodeColours::guessedFormatsOf(const QTextBlock& block, int number)
{
    QTextBlock line = block;
    for (int i = 0; i < linesLookedBack && line.previous().isValid(); ++i)
        line = line.previous();
    ScanState state;
    for (; line != block; line = line.next())
        state = scanned(line, state, false).end;
    ParagraphScan scan = scanned(block, state, true);
    if (scan.open) {
        ScanState after = scan.end;
        bool closes = true;
        for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
            const ParagraphScan rest = scanned(next, after, false);
            if (rest.closesFirst || rest.end.ended || !next.next().isValid()
                || next.blockNumber() > number + linesLookedBack) {
                closes = rest.closesFirst || next.blockNumber() > number + linesLookedBack;
                break;
            }
            after = rest.end;
        }
        if (closes)
            scan.tokens.push_back(*scan.open);
    }
    mGuessedUpTo = std::max(mGuessedUpTo, number);
    if (!mCatchUp.isActive())
        mCatchUp.start();
    return lineFormats(mFormats, block.length(), scan.tokens);
}

void CodeColours::catchUp()
{
    if (mWalk)
        walkOn();
    else if (mGuessedUpTo >= 0)
        learnStates(std::min(mKnown + linesPerSlice, mGuessedUpTo + 1));
    if (mGuessedUpTo >= 0 && (mKnown > mGuessedUpTo || mKnown >= mText.blockCount()))
        mGuessedUpTo = -1;
    if (!mWalk && mGuessedUpTo < 0) {
        mCatchUp.stop();
        mRedraw();
    }
}

// Reads a slice further on from the end of the lines that a long open token was taken to close in.
void CodeColours::walkOn()
{
    Walk& walk = *mWalk;
    QTextBlock line = mText.findBlockByNumber(walk.next);
    if (const std::optional<bool> closes = readOn(line, walk.state, linesPerSlice)) {
        setCloses(mText.findBlockByNumber(walk.from), line, *closes ? Closes::yes : Closes::no);
        mWalk.reset();
    } else {
        walk.next = line.blockNumber();
    }
}

std::optional<bool> CodeColours::readOn(QTextBlock& line, ScanState& state, int count)
{
    for (int number = line.blockNumber(); count > 0 && line.isValid(); --count, ++number) {
        const ParagraphScan scan = scanned(line, state, false);
        QTextBlock next = line.next();
        if (scan.closesFirst || scan.end.ended || !next.isValid())
            return scan.closesFirst;
        // The states found on the way are those that the lines would be given in order.
        if (number + 1 == mKnown) {
            next.setUserState(int(scan.end.packed()));
            ++mKnown;
        }
        state = scan.end;
        line = next;
    }
    return std::nullopt;
}

bool CodeColours::closesLater(const QTextBlock& block)
{
    QTextBlock line = block.next();
    if (!line.isValid())
        return false;
    ScanState state = stateAt(line);
    if (state.open == ScanState::Open::none || state.ended)
        return false;
    if (const auto known = Closes((bitsOf(block) & closesBits) >> closesShift); known != Closes::unknown)
        return known != Closes::no;

    if (const std::optional<bool> closes = readOn(line, state, linesReadAtOnce + 1)) {
        setCloses(block, line, *closes ? Closes::yes : Closes::no);
        return *closes;
    }
    // A token that long is taken to close until idle time has read on to its end.
    setCloses(block, line, Closes::guessed);
    mWalk = Walk{block.blockNumber(), line.blockNumber(), state};
    if (!mCatchUp.isActive())
        mCatchUp.start();
    return true;
}

void CodeColours::setCloses(QTextBlock line, Closes closes)
{
    line.setUserState(int((bitsOf(line) & ~closesBits) | uint32_t(closes) << closesShift));
}

void CodeColours::setCloses(QTextBlock from, const QTextBlock& end, Closes closes)
{
    for (; from != end; from = from.next())
        setCloses(from, closes);
}

QList<QTextLayout::FormatRange> CodeColours::formatsOf(const QTextBlock& block)
{
    if (const int number = block.blockNumber(); number >= mKnown + linesReadAtOnce)
        return guessedFormatsOf(block, number);
    const ScanState start = stateAt(block);
    if (start.ended)
        return lineFormats(mFormats, block.length(), {});
    ParagraphScan scan = scanned(block, start, true);
    if (scan.open && closesLater(block))
        scan.tokens.push_back(*scan.open);
    return lineFormats(mFormats, block.length(), scan.tokens);
}

namespace {

// The selected lines, whole, as they were when copied, and what the lines around them said of their tokens.
struct CopiedLines {
    QString lines; // separated by paragraph separators
    int from, to;  // of the selection within them
    ScanState start;
    bool lastHasNext, lastCloses;
    std::vector<int> strays;
    QFont font;
    CodeColours::Palette palette;
};

struct LineEnd {
    ScanState end;
    bool closesFirst;
};

// Stores the colours of a copied line, which starts at `position` of the copied lines, in the copy of the
// selected part of them.
void paintLine(const CopiedLines& copied, QTextCursor& paint, int position, int length,
               const std::vector<Token>& tokens)
{
    for (const QTextLayout::FormatRange& range : lineFormats(copied.palette, length, tokens)) {
        const int from = std::max(copied.from, position + range.start);
        const int to = std::min(copied.to, position + range.start + range.length);
        if (from >= to)
            continue;
        paint.setPosition(from - copied.from);
        paint.setPosition(to - copied.from, QTextCursor::KeepAnchor);
        paint.mergeCharFormat(range.format);
    }
}

// Scans the copied lines as their drawing does, and stores the colours of the selected part as formats.
void fillCopy(const CopiedLines& copied, QTextDocument& copy)
{
    copy.setDefaultFont(copied.font);
    QTextCursor paint(&copy);
    paint.insertText(copied.lines.sliced(copied.from, copied.to - copied.from));
    markStrayBytes(copy, 0, copied.strays);

    const QList<QStringView> lines = QStringView(copied.lines).split(QChar::ParagraphSeparator);
    const qsizetype count = lines.size();
    const auto hasNext = [&](qsizetype i) { return i + 1 < count || copied.lastHasNext; };
    std::vector<LineEnd> ends;
    ends.reserve(size_t(count));
    ScanState state = copied.start;
    for (const QStringView line : lines) {
        const ParagraphScan scan = scanParagraph(line, hasNext(qsizetype(ends.size())), state, false);
        ends.push_back({scan.end, scan.closesFirst});
        state = scan.end;
    }
    // Whether the token that is open at the start of a line closes, found from the last line back; past the
    // last, the text told when it was copied.
    std::vector<bool> closesFrom(size_t(count) + 1, copied.lastCloses);
    for (qsizetype i = count - 1; i >= 1; --i) {
        const LineEnd& line = ends[size_t(i)];
        closesFrom[size_t(i)] =
            line.closesFirst || (!line.end.ended && hasNext(i) && closesFrom[size_t(i) + 1]);
    }
    // Whether a later line closes the token that the end of this one leaves open.
    const auto closesLater = [&](qsizetype i) {
        if (i + 1 == count)
            return copied.lastCloses;
        const ScanState& next = ends[size_t(i)].end;
        return next.open != ScanState::Open::none && !next.ended && bool(closesFrom[size_t(i) + 1]);
    };

    state = copied.start;
    int position = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int length = int(lines[i].size()) + 1;
        std::vector<Token> tokens;
        if (!state.ended) {
            ParagraphScan scan = scanParagraph(lines[i], hasNext(i), state, true);
            if (scan.open && closesLater(i))
                scan.tokens.push_back(*scan.open);
            tokens = std::move(scan.tokens);
        }
        paintLine(copied, paint, position, length, tokens);
        state = ends[size_t(i)].end;
        position += length;
    }
}

} // namespace

std::function<void(QTextDocument&)> CodeColours::colouredCopyOf(const QTextCursor& selection)
{
    const int start = selection.selectionStart(), end = selection.selectionEnd();
    const QTextBlock first = mText.findBlock(start), last = mText.findBlock(end);
    QTextCursor whole(&mText);
    whole.setPosition(first.position());
    whole.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    auto copied = std::make_shared<CopiedLines>(
        CopiedLines{whole.selectedText(), start - first.position(), end - first.position(), stateAt(first),
                    last.next().isValid(), closesLater(last), strayBytesIn(mText, start, end - start),
                    mText.defaultFont(), mFormats});
    return [copied](QTextDocument& copy) { fillCopy(*copied, copy); };
}

bool drawSyntaxColours(QTextDocument& text, bool draws)
{
    auto* layout = dynamic_cast<LazyDocumentLayout*>(text.documentLayout());
    if (!layout)
        return false;
    layout->drawFormats(draws ? std::make_unique<CodeColours>(text, [layout] { layout->redraw(); })
                              : nullptr);
    return true;
}

bool drawsSyntaxColours(const QTextDocument& text)
{
    const auto* layout = dynamic_cast<const LazyDocumentLayout*>(text.documentLayout());
    return layout && dynamic_cast<const CodeColours*>(layout->drawnFormats());
}

std::function<void(QTextDocument&)> takeColouredCopy(const QTextCursor& selection)
{
    const QTextDocument& text = *selection.document();
    if (drawsSyntaxColours(text))
        return static_cast<CodeColours*>(
                   static_cast<const LazyDocumentLayout*>(text.documentLayout())->drawnFormats())
            ->colouredCopyOf(selection);
    return [font = text.defaultFont(), fragment = selection.selection()](QTextDocument& copy) {
        copy.setDefaultFont(font);
        QTextCursor(&copy).insertFragment(fragment);
    };
}

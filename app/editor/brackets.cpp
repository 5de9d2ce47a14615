#include "app/editor/brackets.h"

#include "app/formats/text_runs.h"

#include <QTextDocument>
#include <array>

namespace {

constexpr QStringView openers = u"([{", closers = u")]}";
constexpr int maxDepth = 255;

enum Direction { backwards = -1, forwards = 1 };

bool arePair(QChar opener, QChar closer)
{
    return isOpeningBracket(opener) && openers.indexOf(opener) == closers.indexOf(closer);
}

// Most of a text holds no bracket, which a scan through all of a long one passes over at once.
bool mayNestOrEnd(QChar unit)
{
    switch (unit.unicode()) {
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u'\0':
        return true;
    default:
        return false;
    }
}

// The brackets that a scan has entered and not yet left.
class Nesting {
public:
    enum class Step { goOn, unmatched, broken };

    explicit Nesting(Direction direction)
        : mEntering(direction == forwards ? openers : closers),
          mLeaving(direction == forwards ? closers : openers)
    {
    }

    bool isEmpty() const { return mDepth == 0; }

    Step take(QChar unit)
    {
        if (!mayNestOrEnd(unit))
            return Step::goOn;
        if (unit.isNull())
            return Step::broken;
        if (const qsizetype kind = mEntering.indexOf(unit); kind >= 0) {
            if (mDepth == maxDepth)
                return Step::broken;
            mExpected[mDepth++] = mLeaving[kind];
            return Step::goOn;
        }
        // Else it leaves a pair.
        if (isEmpty())
            return Step::unmatched;
        return mExpected[--mDepth] == unit ? Step::goOn : Step::broken;
    }

private:
    QStringView mEntering, mLeaving;
    // Held in place: a scan through a long text enters and leaves pairs all the way.
    std::array<QChar, maxDepth> mExpected;
    int mDepth = 0;
};

// The first bracket from `start` on that leaves a pair which the scan did not enter.
std::optional<int> findUnmatched(QStringView text, int start, Direction direction)
{
    Nesting nesting(direction);
    for (int index = start; index >= 0 && index < text.size(); index += direction) {
        const Nesting::Step step = nesting.take(text[index]);
        if (step == Nesting::Step::unmatched)
            return index;
        if (step == Nesting::Step::broken)
            break;
    }
    return std::nullopt;
}

bool liesBetweenBrackets(QStringView text, TextRange range)
{
    return range.location > 0 && range.end() < text.size() && isOpeningBracket(text[range.location - 1])
           && isClosingBracket(text[range.end()]);
}

} // namespace

bool isOpeningBracket(QChar unit)
{
    return openers.contains(unit);
}

bool isClosingBracket(QChar unit)
{
    return closers.contains(unit);
}

bool checkBraks(QStringView text, TextRange range)
{
    if (range.location < 0 || range.end() > text.size())
        return false;
    Nesting nesting(forwards);
    for (QChar unit : text.sliced(range.location, range.length)) {
        if (nesting.take(unit) == Nesting::Step::broken)
            return false;
    }
    return nesting.isEmpty();
}

std::optional<TextRange> matchBraks(QStringView text, TextRange range, bool widen)
{
    if (!checkBraks(text, range))
        return std::nullopt;
    if (widen && liesBetweenBrackets(text, range)) {
        if (!arePair(text[range.location - 1], text[range.end()]))
            return std::nullopt;
        range = {range.location - 1, range.length + 2};
    }
    const auto opener = findUnmatched(text, range.location - 1, backwards);
    const auto closer = findUnmatched(text, range.end(), forwards);
    if (!opener || !closer || !arePair(text[*opener], text[*closer]))
        return std::nullopt;
    return TextRange{*opener + 1, *closer - *opener - 1};
}

std::optional<int> findOpeningBracket(QStringView text, int position, QChar closer)
{
    const auto opener = findUnmatched(text, position - 1, backwards);
    return opener && arePair(text[*opener], closer) ? opener : std::nullopt;
}

std::optional<int> findOpeningBracket(const QTextDocument& text, int position, QChar closer)
{
    // A backward scan reads nothing before the bracket where it stops, so the stretch of text before the
    // position answers as the whole would, unless the scan ran out of it. Most partners lie near.
    constexpr int nearReach = 1 << 16;
    if (const int start = position - nearReach; start > 0) {
        const QString before = charactersIn(text, start, position);
        if (const auto opener = findUnmatched(before, nearReach - 1, backwards))
            return arePair(before[*opener], closer) ? std::optional(start + *opener) : std::nullopt;
    }
    // No kind of break is a bracket, so Qt's own characters serve as they are.
    return findOpeningBracket(text.toRawText(), position, closer);
}

/*
 * Turns a search into ranges with finished replacements, and applies such a list to a view.
 * findAll goes through ICU for an expression and through findLiteral otherwise; findWrapping is
 * always literal and yields one range at most. replaceMatches works from the back of the list, so
 * it relies on the ascending order that findAll gives. A bad pattern or template surfaces as
 * InvalidExpression while matches are collected, before any edit.
 */
#include "app/find/search.h"

#include "app/editor/commands.h"
#include "app/editor/text_view.h"
#include "app/formats/plain_text.h"

#include <unicode/regex.h>

namespace {

icu::UnicodeString toIcu(QStringView text)
{
    return {text.utf16(), int32_t(text.size())};
}

void check(UErrorCode status, const QString& culprit)
{
    if (U_FAILURE(status))
        throw InvalidExpression{culprit};
}

// ICU sees only the scope, so ^ and $ match at its edges too; offset turns the results back into
// places in the whole text.
std::vector<Match> findExpression(QStringView text, int offset, const Search& search)
{
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so the string must outlive it.
    const icu::UnicodeString subject = toIcu(text);
    const uint32_t flags = UREGEX_MULTILINE | (search.ignoresCase ? UREGEX_CASE_INSENSITIVE : 0);
    icu::RegexMatcher matcher(toIcu(search.text), subject, flags, status);
    // ICU would read \n in a template as a plain n, so the escapes become real characters first.
    const icu::UnicodeString pattern =
        toIcu(QString(search.replacement).replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t"));

    std::vector<Match> matches;
    for (int lastEnd = 0; !text.isEmpty() && matcher.find(status);) {
        const int start = matcher.start(status), end = matcher.end(status);
        // ICU puts the text since the last match before the replacement.
        icu::UnicodeString expanded;
        matcher.appendReplacement(expanded, pattern, status);
        check(status, search.replacement);
        // With \d and [$0] on ab1cd2, the second match starts at 5 and the last one ended at 3:
        // expanded is cd[2], and mid(2) leaves [2].
        const QStringView replacement =
            QStringView(expanded.getBuffer(), expanded.length()).mid(start - lastEnd);
        matches.push_back({{offset + start, end - start}, replacement.toString()});
        lastEnd = end;
    }
    // A pattern that does not compile makes find answer false at once and is reported here.
    check(status, search.text);
    return matches;
}

std::optional<TextRange> findLiteral(QStringView text, int start, int end, const Search& search,
                                     Direction direction)
{
    const QStringView part = text.sliced(start, end - start);
    const auto cases = search.ignoresCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype index = direction == Direction::forward ? part.indexOf(search.text, 0, cases)
                                                            : part.lastIndexOf(search.text, cases);
    // An empty needle is found at index 0 with length 0, which would keep findAll looping on the
    // spot.
    if (index < 0 || search.text.isEmpty())
        return std::nullopt;
    return TextRange{start + int(index), int(search.text.size())};
}

// The places in the replacement of the bytes that are not UTF-8 which an expression's groups carry over from
// the match, so that they are saved as the same bytes.
std::vector<int> strayBytesCarriedOver(const QTextDocument& document, QStringView text, const Match& match)
{
    std::vector<char16_t> strays;
    for (const int place : strayBytesIn(document, match.range.location, match.range.length))
        strays.push_back(text[match.range.location + place].unicode());
    std::vector<int> places;
    for (qsizetype at = 0; !strays.empty() && at < match.replacement.size(); ++at) {
        if (std::ranges::find(strays, match.replacement[at].unicode()) != strays.end())
            places.push_back(int(at));
    }
    return places;
}

} // namespace

std::vector<Match> findAll(const QString& text, TextRange scope, const Search& search)
{
    if (search.isRegularExpression && !search.text.isEmpty())
        return findExpression(QStringView(text).sliced(scope.location, scope.length), scope.location, search);

    std::vector<Match> matches;
    int start = scope.location;
    // Going on from the end keeps matches apart: aa is found once in aaa.
    while (const auto range = findLiteral(text, start, scope.end(), search, Direction::forward)) {
        matches.push_back({*range, search.replacement});
        start = range->end();
    }
    return matches;
}

std::optional<TextRange> findWrapping(QStringView text, TextRange selection, const Search& search,
                                      Direction direction)
{
    // A match that overlaps the selection lies in neither part, so a repeated search moves on.
    // With matches at 0, 4 and 8, and the one at 8 selected, forward finds nothing behind and
    // takes 0.
    const auto before = findLiteral(text, 0, selection.location, search, direction);
    const auto behind = findLiteral(text, selection.end(), int(text.size()), search, direction);
    if (direction == Direction::forward)
        return behind ? behind : before;
    return before ? before : behind;
}

int replaceMatches(QZTextView& view, const std::vector<Match>& matches)
{
    if (view.isReadOnly())
        return 0;
    // Read once: a copy of the whole text for each match made a Replace All quadratic.
    const QString text = view.text();
    QTextCursor step(view.document());
    step.beginEditBlock();
    // The last first, so that the other ranges stay true.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        // Text that already reads as wanted keeps its formats, but still counts in the result.
        if (QStringView(text).mid(match->range.location, match->range.length) == match->replacement)
            continue;
        QTextCharFormat format = withoutStrayByteMark(formatAt(view, match->range.location));
        // Text put in place of an attachment must not pass for an object itself.
        format.clearProperty(QTextFormat::ObjectType);
        // Taken before insertText removes the matched characters, and their marks with them.
        const std::vector<int> strays = strayBytesCarriedOver(*view.document(), text, *match);
        cursorFor(*view.document(), match->range).insertText(match->replacement, format);
        markStrayBytes(*view.document(), match->range.location, strays);
    }
    step.endEditBlock();
    return int(matches.size());
}

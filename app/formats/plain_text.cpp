/*
 * Reading decodes the bytes, cuts the characters at each line ending and inserts a paragraph per
 * line; writing walks the paragraphs and undoes this. What characters cannot hold is kept in
 * properties: of the document for the whole file, of a block for an unusual ending, of a character
 * format for a stray byte. A byte is restored only where format and character agree, so both must
 * survive editing together.
 */
#include "app/formats/plain_text.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr const char* hasByteOrderMarkProperty = "hasByteOrderMark";
constexpr const char* usualEndingProperty = "usualLineEnding";
// These two are keys inside text formats, unlike the names above, which are properties of the
// document object.
constexpr int endingBeforeProperty = QTextFormat::UserProperty + 2;
constexpr int strayByteProperty = QTextFormat::UserProperty + 3;

constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";
// A stray byte B is the character strayBase + B, from the private use area. The format tells it from the
// same character in valid UTF-8.
constexpr char16_t strayBase = 0xE000;
constexpr QColor strayByteColor(255, 200, 200);

// Every character that Qt takes for a break.
constexpr QStringView breaks = u"\n\r\u2028\u2029\uFDD0\uFDD1";

QString fromUtf8KeepingMark(QByteArrayView bytes)
{
    // The flag keeps a leading mark as the character U+FEFF. Without it the decoder would drop the
    // mark, both at the start of the file and at the start of any piece that follows a stray byte.
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(bytes);
}

bool isContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts there, or 0. Overlong forms, surrogates and code points
// beyond U+10FFFF are not valid.
int sequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return uint8_t(bytes[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 9F BF would be U+07FF, which fits in two bytes.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // ED A0 80 would be U+D800, the first surrogate.
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 8F BF BF would be U+FFFF, which fits in three bytes.
        low = lead == 0xF0 ? 0x90 : 0x80;
        // F4 90 80 80 would be U+110000, one past the last code point.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the input is refused without
    // reading beyond it.
    if (bytes.size() - at < length || byte(1) < low || byte(1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

// The characters, and which of them stand for stray bytes; that list is empty when none do.
struct Decoded {
    QString characters;
    // One entry per UTF-16 unit, not per code point, so that it shares its indexes with
    // `characters`.
    std::vector<bool> isStray;
};

Decoded decodeKeepingBytes(QByteArrayView bytes)
{
    // Valid input, the usual case, is decoded in one go and needs no flags.
    if (QUtf8StringView(bytes).isValidUtf8())
        return {fromUtf8KeepingMark(bytes), {}};
    Decoded decoded;
    qsizetype at = 0;
    // Each round takes the longest valid stretch and then at most one stray byte. The bytes 61 FF
    // 62 give "a", U+E0FF and "b", flagged false, true, false. A cut-off E2 82 at the end gives
    // two stray characters, one for each byte.
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size()) {
            const int length = sequenceLength(bytes, end);
            if (length == 0)
                break;
            end += length;
        }
        decoded.characters += fromUtf8KeepingMark(bytes.sliced(at, end - at));
        decoded.isStray.resize(decoded.characters.size(), false);
        if (end < bytes.size()) {
            // ASCII is always valid, so the byte is at least 0x80 and the character lies between
            // U+E080 and U+E0FF, the range that writing and marking test for.
            decoded.characters += QChar(strayBase + uint8_t(bytes[end]));
            decoded.isStray.push_back(true);
            ++end;
        }
        at = end;
    }
    return decoded;
}

QTextCharFormat strayByteFormat()
{
    QTextCharFormat format;
    format.setProperty(strayByteProperty, true);
    format.setBackground(strayByteColor);
    return format;
}

// The first line ending of the characters: empty, and at their end, when there is none.
QStringView firstEnding(QStringView characters)
{
    // CR LF is taken as one ending; otherwise it would make an extra, empty paragraph.
    const auto found = std::ranges::find_first_of(characters, breaks);
    const QStringView rest(found, characters.end());
    return rest.left(rest.startsWith(u"\r\n") ? 2 : 1);
}

// Stray bytes take a format of their own. `offset` is the index of the line in all the characters.
void insertLine(QTextCursor& cursor, QStringView line, qsizetype offset, const std::vector<bool>& isStray)
{
    // Without flags there is nothing to index, and the line goes in whole.
    if (isStray.empty())
        return cursor.insertText(line.toString(), QTextCharFormat());
    qsizetype start = 0;
    while (start < line.size()) {
        const bool stray = isStray[offset + start];
        qsizetype end = start + 1;
        while (end < line.size() && isStray[offset + end] == stray)
            ++end;
        cursor.insertText(line.sliced(start, end - start).toString(),
                          stray ? strayByteFormat() : QTextCharFormat());
        start = end;
    }
}

// `from` is 1 when the characters start with a byte order mark, which is remembered as a property
// and must not enter the text.
void insertLines(QTextDocument& text, const Decoded& decoded, qsizetype from, QStringView usualEnding)
{
    QTextCursor cursor(&text);
    QStringView characters = QStringView(decoded.characters).sliced(from);
    while (!characters.isEmpty()) {
        const QStringView ending = firstEnding(characters);
        // The offset is counted from the very first character, mark included, because the flags
        // are.
        insertLine(cursor, QStringView(characters.begin(), ending.begin()),
                   characters.begin() - decoded.characters.begin(), decoded.isStray);
        characters = QStringView(ending.end(), characters.end());
        // The last line has no ending. If the file closes with one, the loop instead stops after
        // adding an empty paragraph, and that paragraph is what brings the final ending back on
        // saving.
        if (ending.isEmpty())
            break;

        QTextBlockFormat format;
        // The ending is kept by the paragraph after it. With CR LF as the usual one, a lone LF is
        // noted here and written back as LF.
        if (ending != usualEnding)
            format.setProperty(endingBeforeProperty, ending.toString());
        cursor.insertBlock(format);
    }
}

void appendUtf8(QByteArray& bytes, const QString& characters, const QString& usualEnding)
{
    // Reading turns U+2028 into a paragraph break, so one inside a paragraph was not put there by
    // it and goes out as an ordinary line ending.
    bytes += QString(characters).replace(QChar::LineSeparator, usualEnding).toUtf8();
}

// A character of the private range that came from a stray byte goes back as that byte.
void appendStrayBytes(QByteArray& bytes, QStringView characters, const QString& usualEnding)
{
    const auto isStray = [](QChar c) {
        // Both tests are needed: other text that has taken on the format still goes out as UTF-8.
        return c.unicode() >= strayBase + 0x80 && c.unicode() <= strayBase + 0xFF;
    };
    while (!characters.isEmpty()) {
        const auto end = std::ranges::find_if(characters, isStray);
        appendUtf8(bytes, QStringView(characters.begin(), end).toString(), usualEnding);
        if (end != characters.end())
            bytes += char(end->unicode() - strayBase);
        // Steps over the stray character if one was found; at the end there is nothing to step
        // over.
        characters = QStringView(end + (end != characters.end()), characters.end());
    }
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    return decodeKeepingBytes(bytes).characters;
}

PlainTextRead readPlainText(QTextDocument& text, const QByteArray& bytes)
{
    const Decoded decoded = decodeKeepingBytes(bytes);
    const bool hasMark = bytes.startsWith(byteOrderMark);
    // The mark is three bytes but one character, so the flag itself serves as the number of
    // characters to skip.
    const QStringView first = firstEnding(QStringView(decoded.characters).sliced(hasMark));
    // The first ending decides. In "a\r\nb\nc" CR LF is the usual one and the paragraph "c"
    // remembers LF. A first break of a rarer kind, or none at all, leaves LF as the usual ending.
    const QString usualEnding = first.startsWith('\r') ? first.toString() : "\n";

    text.setProperty(hasByteOrderMarkProperty, hasMark);
    text.setProperty(usualEndingProperty, usualEnding);
    insertLines(text, decoded, hasMark, usualEnding);
    return {!decoded.isStray.empty()};
}

QByteArray plainTextBytes(const QTextDocument& text)
{
    const QVariant remembered = text.property(usualEndingProperty);
    // A document that was not read from plain text has neither property, and is written with LF
    // and no mark.
    const QString usualEnding = remembered.isValid() ? remembered.toString() : "\n";

    QByteArray bytes;
    if (text.property(hasByteOrderMarkProperty).toBool())
        bytes += byteOrderMark;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QString ownEnding = block.blockFormat().stringProperty(endingBeforeProperty);
        // Endings go in front of a paragraph, so the first gets none.
        if (block != text.begin())
            bytes += (ownEnding.isEmpty() ? usualEnding : ownEnding).toUtf8();
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            if (isStrayByteFormat(fragment.charFormat()))
                appendStrayBytes(bytes, fragment.text(), usualEnding);
            else
                appendUtf8(bytes, fragment.text(), usualEnding);
        }
    }
    return bytes;
}

bool isStrayByteFormat(const QTextCharFormat& format)
{
    return format.boolProperty(strayByteProperty);
}

QTextCharFormat withoutStrayByteMark(QTextCharFormat format)
{
    // The background goes only together with the mark, so a colour that belongs to other text is
    // kept.
    if (isStrayByteFormat(format)) {
        format.clearProperty(strayByteProperty);
        format.clearBackground();
    }
    return format;
}

std::vector<int> strayBytesIn(const QTextDocument& text, int start, int length)
{
    std::vector<int> places;
    const int end = start + length;
    for (QTextBlock block = text.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            if (!isStrayByteFormat(fragment.charFormat()))
                continue;
            // Runs may reach over either end of the range and are clipped. For start 10 and length
            // 5, a run at 8 of length 4 gives the places 0 and 1.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            for (int at = from; at < to; ++at)
                places.push_back(at - start);
        }
    }
    return places;
}

void markStrayBytes(QTextDocument& text, int start, std::span<const int> places)
{
    QTextCursor cursor(&text);
    for (const int place : places) {
        // Only a character that can stand for a byte is marked, whatever a foreign copy says.
        const char16_t c = text.characterAt(start + place).unicode();
        // A place past the end of the text yields a null character and is skipped here as well.
        if (c < strayBase + 0x80 || c > strayBase + 0xFF)
            continue;
        cursor.setPosition(start + place);
        cursor.setPosition(start + place + 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(strayByteFormat());
    }
}

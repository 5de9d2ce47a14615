#include "app/formats/plain_text.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr const char* isLatin1Property = "isLatin1";
constexpr const char* hasByteOrderMarkProperty = "hasByteOrderMark";
constexpr const char* usualEndingProperty = "usualLineEnding";
constexpr int endingBeforeProperty = QTextFormat::UserProperty + 2;

constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";

// Every character that Qt takes for a break.
constexpr QStringView breaks = u"\n\r\u2028\u2029\uFDD0\uFDD1";

QString fromUtf8KeepingMark(QByteArrayView bytes)
{
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(bytes);
}

// The first line ending of the characters: empty, and at their end, when there is none.
QStringView firstEnding(QStringView characters)
{
    const auto found = std::ranges::find_first_of(characters, breaks);
    const QStringView rest(found, characters.end());
    return rest.left(rest.startsWith(u"\r\n") ? 2 : 1);
}

void insertLines(QTextDocument& text, QStringView characters, QStringView usualEnding)
{
    QTextCursor cursor(&text);
    while (!characters.isEmpty()) {
        const QStringView ending = firstEnding(characters);
        cursor.insertText(QStringView(characters.begin(), ending.begin()).toString(), QTextCharFormat());
        characters = QStringView(ending.end(), characters.end());
        if (ending.isEmpty())
            break;

        QTextBlockFormat format;
        if (ending != usualEnding)
            format.setProperty(endingBeforeProperty, ending.toString());
        cursor.insertBlock(format);
    }
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

void readPlainText(QTextDocument& text, const QByteArray& bytes)
{
    const bool isLatin1 = !bytes.isValidUtf8();
    const bool hasMark = !isLatin1 && bytes.startsWith(byteOrderMark);
    const QString characters =
        isLatin1 ? QString::fromLatin1(bytes) : fromUtf8KeepingMark(bytes).mid(hasMark);
    const QStringView first = firstEnding(characters);
    const QString usualEnding = first.startsWith('\r') ? first.toString() : "\n";

    text.setProperty(isLatin1Property, isLatin1);
    text.setProperty(hasByteOrderMarkProperty, hasMark);
    text.setProperty(usualEndingProperty, usualEnding);
    insertLines(text, characters, usualEnding);
}

QByteArray plainTextBytes(const QTextDocument& text)
{
    const QVariant remembered = text.property(usualEndingProperty);
    const QString usualEnding = remembered.isValid() ? remembered.toString() : "\n";

    QString characters;
    if (text.property(hasByteOrderMarkProperty).toBool())
        characters += QChar::ByteOrderMark;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QString ownEnding = block.blockFormat().stringProperty(endingBeforeProperty);
        if (block != text.begin())
            characters += ownEnding.isEmpty() ? usualEnding : ownEnding;
        characters += block.text().replace(QChar::LineSeparator, usualEnding);
    }

    const bool fitsLatin1 = std::ranges::all_of(characters, [](QChar c) { return c.row() == 0; });
    return text.property(isLatin1Property).toBool() && fitsLatin1 ? characters.toLatin1()
                                                                  : characters.toUtf8();
}

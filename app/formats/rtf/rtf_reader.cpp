/*
 * Reads RTF token by token with a stack of groups, each starting as a copy of the one around it.
 * Text passes through two buffers, raw bytes and then decoded characters, before a flush hands it
 * to the current group's destination. The flush uses the style and destination of that moment, so
 * it must come before any change to them. Field instructions and attachment names are collected
 * instead, and take effect on the surrounding group once their own group closes.
 */
#include "app/formats/rtf/rtf_reader.h"

#include "app/formats/font_names.h"
#include "app/formats/rtf/rtf_tokens.h"
#include "app/formats/rtf/rtf_words.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <map>

namespace {

constexpr size_t deepestNesting = 256;
constexpr int defaultHalfPoints = 24, mostHalfPoints = 8192, fullIntensity = 255;

// Where the text of a group goes.
enum class Destination { body, nowhere, fontTable, colorTable, fieldInstruction, attachmentName };

// A word found here redirects the rest of its group, and of the groups inside it, since they
// inherit the destination.
const std::map<std::string_view, Destination> destinations = {
    {"fonttbl", Destination::fontTable},
    {"colortbl", Destination::colorTable},
    {"fldinst", Destination::fieldInstruction},
    {"NeXTGraphic", Destination::attachmentName},
    {"stylesheet", Destination::nowhere},
    {"filetbl", Destination::nowhere},
    {"listtable", Destination::nowhere},
    {"revtbl", Destination::nowhere},
    {"info", Destination::nowhere},
    {"pict", Destination::nowhere},
    {"object", Destination::nowhere},
    {"header", Destination::nowhere},
    {"footer", Destination::nowhere},
    {"footnote", Destination::nowhere},
};

// A table comes out as lines of tabbed text: a cell ends in a tab here, and a row ends a paragraph
// below.
const std::map<std::string_view, char16_t> namedCharacters = {
    {"tab", '\t'},         {"cell", '\t'},        {"line", 0x2028},    {"~", 0x00A0},
    {"_", 0x2011},         {"endash", 0x2013},    {"emdash", 0x2014},  {"lquote", 0x2018},
    {"rquote", 0x2019},    {"bullet", 0x2022},    {"enspace", 0x2002}, {"emspace", 0x2003},
    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
};

constexpr std::string_view paragraphEnds[] = {"par", "row", "sect", "page", "\n", "\r"};

// Each is the parameter of its control word. Colours and fonts are indexes into their tables.
struct CharacterStyle {
    // A font of -1 means that none was chosen, and the document's default applies.
    int font = -1, halfPoints = defaultHalfPoints;
    int bold = 0, italic = 0, underline = 0;
    int foreground = 0, background = 0;
};

// A word without a number counts as 1, so "b" switches bold on and "b0" switches it off.
const std::map<std::string_view, int CharacterStyle::*> styleWords = {
    {"f", &CharacterStyle::font},        {"fs", &CharacterStyle::halfPoints},
    {"b", &CharacterStyle::bold},        {"i", &CharacterStyle::italic},
    {"ul", &CharacterStyle::underline},  {"cf", &CharacterStyle::foreground},
    {"cb", &CharacterStyle::background}, {"highlight", &CharacterStyle::background},
};

const std::map<std::string_view, void (QColor::*)(int)> colorWords = {
    {"red", &QColor::setRed}, {"green", &QColor::setGreen}, {"blue", &QColor::setBlue}};

// What a group inherits from the one around it.
struct Group {
    Destination destination = Destination::body;
    CharacterStyle style;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString link;
    int fallbackLength = 1; // of what follows a Unicode character, for older readers
};

class RtfReader {
public:
    // The loader is held by reference and must outlive the reader.
    explicit RtfReader(const AttachmentLoader& load) : mLoad(load) { mText.setUndoRedoEnabled(false); }

    std::optional<QTextDocumentFragment> read(RtfTokens tokens)
    {
        // The group for this brace is already on the stack, so the token is dropped rather than
        // opened a second time.
        tokens.next(); // the brace of the outermost group
        for (RtfToken token = tokens.next(); token.kind != RtfToken::Kind::end; token = tokens.next()) {
            // Ends at the brace that closes the outermost group, so anything after it is ignored
            // and the stack never becomes empty.
            if (token.kind == RtfToken::Kind::close && mGroups.size() == 1)
                break;
            // Nesting that is too deep refuses the whole text instead of returning a part of it.
            if (mGroups.size() > deepestNesting)
                return std::nullopt;
            handle(token);
        }
        flush();
        return QTextDocumentFragment(&mText);
    }

private:
    Group& group() { return mGroups.back(); }

    void handle(const RtfToken& token)
    {
        // Braces come before the two skipping cases, so the stack stays balanced inside text that
        // is thrown away.
        if (token.kind == RtfToken::Kind::open)
            openGroup();
        else if (token.kind == RtfToken::Kind::close)
            closeGroup();
        else if (mFallbackLeft > 0)
            --mFallbackLeft;
        else if (group().destination == Destination::nowhere)
            return;
        else if (token.kind == RtfToken::Kind::word)
            handleWord(token.word, token.parameter.value_or(1));
        else
            handleByte(token.byte);
    }

    void openGroup()
    {
        flush();
        // A brace ends the skipping of fallback characters, even if fewer were found than
        // announced.
        mFallbackLeft = 0;
        mGroups.push_back(group());
    }

    void closeGroup()
    {
        flush();
        mFallbackLeft = 0;
        const Destination closed = group().destination;
        mGroups.pop_back();
        // A group nested inside an instruction or a name has the same destination as its parent.
        // Closing it ends nothing, and collecting goes on.
        if (closed == group().destination)
            return;
        if (closed == Destination::fieldInstruction)
            beginLink(std::exchange(mCollected, {}));
        else if (closed == Destination::attachmentName)
            insertAttachment(std::exchange(mCollected, {}).trimmed());
    }

    void handleByte(char byte)
    {
        // The placeholder that follows an attachment is swallowed, as the picture already stands
        // in the text. Any other byte clears the flag and is kept.
        if (std::exchange(mAfterAttachment, false) && byte == attachmentPlaceholder)
            return;
        // A semicolon ends an entry even if no component was given. A table that begins with one
        // therefore has an invalid colour at index 0, and its first real colour at 1.
        if (byte == ';' && group().destination == Destination::colorTable)
            mColors.push_back(std::exchange(mColor, {}));
        else
            mBytes += byte;
    }

    void handleWord(std::string_view word, int parameter)
    {
        // The star covers only the word right after it. If that word is a known destination it is
        // used all the same; otherwise its group is skipped.
        const bool mayBeSkipped = std::exchange(mAfterStar, word == "*");
        // Characters change no state, so they join the buffer without a flush.
        if (const auto named = namedCharacters.find(word); named != namedCharacters.end())
            return addCharacter(named->second);
        if (word == "u") {
            // The parameter is signed, and the cast wraps it: -10179 becomes 0xD83D. Such halves
            // of a surrogate pair meet in the same buffer, because skipping the fallback between
            // them does not flush.
            mFallbackLeft = group().fallbackLength;
            return addCharacter(char16_t(parameter));
        }

        flush();
        if (const auto destination = destinations.find(word); destination != destinations.end())
            group().destination = destination->second;
        else if (mayBeSkipped)
            group().destination = Destination::nowhere;
        else if (std::ranges::find(paragraphEnds, word) != std::end(paragraphEnds))
            endParagraph();
        else
            applySetting(word, parameter);
    }

    void applySetting(std::string_view word, int parameter)
    {
        // The caller has flushed, so text read so far keeps the old style, and its bytes the old
        // code page. A word that matches nothing is ignored.
        const auto aligned = std::ranges::find(rtfAlignments, word, &RtfAlignment::word);
        if (const auto style = styleWords.find(word); style != styleWords.end())
            group().style.*style->second = parameter;
        else if (const auto component = colorWords.find(word); component != colorWords.end())
            (mColor.*component->second)(std::clamp(parameter, 0, fullIntensity));
        else if (aligned != std::end(rtfAlignments))
            group().alignment = aligned->alignment;
        else if (word == "pard")
            group().alignment = Qt::AlignLeft;
        else if (word == "plain")
            group().style = {};
        else if (word == "ulnone")
            group().style.underline = 0;
        else if (word == "uc")
            group().fallbackLength = parameter;
        else if (word == "deff")
            mDefaultFont = parameter;
        else if (word == "mac")
            mCodePage = "macintosh";
        else if (word == "ansicpg")
            mCodePage = "windows-" + QByteArray::number(parameter);
    }

    void addCharacter(char16_t character)
    {
        // Waiting bytes come earlier in the file, so they must be decoded before the character is
        // appended.
        decodeBytes();
        mCharacters += QChar(character);
    }

    void decodeBytes()
    {
        // Bytes are gathered and decoded together, so that a character of several bytes is not
        // torn apart.
        const QByteArray bytes = std::exchange(mBytes, {});
        if (std::ranges::none_of(bytes, [](char c) { return c & 0x80; })) {
            mCharacters += QLatin1StringView(bytes);
            return;
        }
        QStringDecoder decoder(mCodePage.constData());
        // A code page that Qt does not know falls back to Latin-1, which gives every byte some
        // character.
        mCharacters += decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
    }

    // Hands the text so far to its destination, before anything changes.
    void flush()
    {
        decodeBytes();
        const QString characters = std::exchange(mCharacters, {});
        if (characters.isEmpty())
            return;
        switch (group().destination) {
        case Destination::body:
            alignParagraph();
            mCursor.insertText(characters, currentFormat());
            break;
        case Destination::fontTable:
            // Names are gathered under the font number in force. They are appended because one
            // name may arrive in several flushes.
            mFonts[group().style.font] += QString(characters).remove(';');
            break;
        case Destination::fieldInstruction:
        case Destination::attachmentName:
            mCollected += characters;
            break;
        // Text in the colour table or in a skipped group is dropped.
        default:
            break;
        }
    }

    void alignParagraph()
    {
        // RTF sets alignment at any point, while Qt keeps it per paragraph, so the group's value
        // is applied when text arrives or the paragraph ends; the last one applied wins.
        if (QTextBlockFormat format = mCursor.blockFormat(); format.alignment() != group().alignment) {
            format.setAlignment(group().alignment);
            mCursor.setBlockFormat(format);
        }
    }

    void endParagraph()
    {
        // A paragraph end inside a table or an instruction must not break the body.
        if (group().destination != Destination::body)
            return;
        alignParagraph();
        mCursor.insertBlock(QTextBlockFormat(), currentFormat());
    }

    // The link lasts to the end of the field, whose group is the current one.
    void beginLink(const QString& instruction)
    {
        // The alternatives share one capture number, so a quoted and a bare address both land in
        // capture 1. An instruction of another kind gives an empty link, which also means no link.
        static const QRegularExpression hyperlink(R"rx(HYPERLINK\s+(?|"(.*)"|(\S+)))rx");
        group().link = hyperlink.match(instruction).captured(1);
    }

    void insertAttachment(const QString& name)
    {
        // Set even if nothing can be loaded, so that the placeholder does not show up as text.
        mAfterAttachment = true;
        if (const auto attachment = mLoad ? mLoad(name) : std::nullopt)
            mCursor.insertImage(formatOfAttachment(*attachment));
    }

    // The cast turns a negative index into a huge one, so -1 also gives the invalid colour.
    QColor colorAt(int index) const { return size_t(index) < mColors.size() ? mColors[index] : QColor(); }

    QTextCharFormat currentFormat()
    {
        const CharacterStyle& style = group().style;
        QTextCharFormat format;
        format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(style.italic);
        format.setFontUnderline(style.underline);
        // The range keeps a size of zero or less, or an enormous one, away from Qt.
        setFontSizeInFile(format, std::clamp(style.halfPoints, 1, mostHalfPoints) / halfPointsPerPoint);
        if (const auto font = mFonts.find(style.font < 0 ? mDefaultFont : style.font); font != mFonts.end())
            setFontNamed(format, font->second.trimmed());
        if (const QColor color = colorAt(style.foreground); color.isValid())
            format.setForeground(color);
        // Index 0 never gives a background, even if the table has a colour there, because 0 is
        // also the value for none.
        if (const QColor color = colorAt(style.background); color.isValid() && style.background != 0)
            format.setBackground(color);
        if (!group().link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(group().link);
        }
        return format;
    }

    const AttachmentLoader& mLoad;
    QTextDocument mText;
    QTextCursor mCursor{&mText};
    // Starts with the outermost group, so there is always a current one.
    std::vector<Group> mGroups{1};

    std::map<int, QString> mFonts;
    int mDefaultFont = 0;
    std::vector<QColor> mColors;
    QColor mColor; // the table's next entry; invalid stands for the reader's own colour
    QByteArray mCodePage = "windows-1252";

    QByteArray mBytes;   // not yet decoded
    QString mCharacters; // not yet flushed
    QString mCollected;  // an instruction or a name, until its group closes
    int mFallbackLeft = 0;
    bool mAfterStar = false;
    bool mAfterAttachment = false;
};

} // namespace

bool isRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

std::optional<QTextDocumentFragment> readRtf(QByteArrayView bytes, const AttachmentLoader& load)
{
    // This also guarantees that the first token is the brace that the reader skips.
    if (!isRtf(bytes))
        return std::nullopt;
    return RtfReader(load).read(RtfTokens({bytes.data(), size_t(bytes.size())}));
}

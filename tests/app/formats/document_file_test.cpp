/*
 * Writes files, opens them into a document, edits and saves it, and compares the bytes on disk,
 * the characters and the formats with what went in. The plain text tests watch line endings and
 * bytes that are not UTF-8; the rich text and HTML tests watch attachments, links and what a file
 * may load from elsewhere. Failures must leave both the open text and the old file as they were.
 * The last two tests call the path and markup helpers directly on strings.
 */
#include "app/formats/attachments.h"
#include "app/formats/html/html_writer.h"
#include "app/formats/links.h"
#include "tests/app/formats/documents.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <sys/stat.h>

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class DocumentFile : public FormatTest {
protected:
    // An attachment takes up one character of the text, U+FFFC, which the tests below count.
    void attach(const QString& name, const QByteArray& bytes)
    {
        QTextCursor end(&text);
        end.movePosition(QTextCursor::End);
        end.insertImage(formatOfAttachment({name, bytes}));
    }

    static QByteArray picture(const char* format, Qt::GlobalColor color)
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(color);
        QBuffer buffer;
        image.save(&buffer, format);
        return buffer.data();
    }

    // In the order of the text; runs without an attachment are skipped.
    std::vector<Attachment> attachments() const
    {
        std::vector<Attachment> found;
        for (const TextRun& run : runsOf(text)) {
            if (const auto attachment = attachmentOf(text, run.format))
                found.push_back(*attachment);
        }
        return found;
    }

    // Hidden files are listed too, so a temporary file left behind by a save would show up.
    static QStringList entries(std::string_view folder)
    {
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(DocumentFile, PlainTextComesBackByteForByte)
{
    // Among the cases are mixed line endings, a character cut short, a second byte order mark that
    // belongs to the text, a null byte (kept by the s suffix), and markup that must stay plain
    // text because of the extension.
    for (const std::string& bytes :
         {""s, "a"s, "a\r\nb\r\n"s, "a\rb\nc\r\n\n\r"s, "no\u00A0break\t\uFFFC"s, "caf\xE9\n"s,
          "cut \xE2\x82"s, "\uFEFF\uFEFFmarked"s, "\uFEFF\xFF"s, "a\0b"s,
          "a\u2028b\u2029c\uFDD0d\uFDD1\uFFFF"s, "\xED\xA0\x80"s, "<html><b>code</b>"s, "\U0001F3B5"s}) {
        put("in.qz", bytes);
        EXPECT_TRUE(open("in.qz").isPlainText);
        // Loading must not count as an edit or leave a step to undo.
        EXPECT_FALSE(text.isModified() || text.isUndoAvailable());
        ASSERT_TRUE(save("out.md", plainTextType));
        EXPECT_EQ(contents("out.md"), bytes);
    }
}

TEST_F(DocumentFile, EditsFollowTheFilesEndingsAndKeepItsStrayBytes)
{
    put("a.txt", "caf\xE9\r\nb\nc");
    EXPECT_TRUE(open("a.txt").hasStrayBytes);
    // The new line gets the file's "\r\n", while the lone "\n" behind b stays as it is.
    cursorOver(text, 0, 0).insertText("new\n");
    save("a.txt");
    EXPECT_EQ(contents("a.txt"), "new\r\ncaf\xE9\r\nb\nc");
    // The five characters are "new", its line end and the c.
    cursorOver(text, 0, 5).insertText("€");
    save("a.txt");
    EXPECT_EQ(contents("a.txt"), "€af\xE9\r\nb\nc");

    // Valid UTF-8 beside stray bytes is read as characters, and a character of the private range that
    // stands for a stray byte elsewhere is still only itself.
    put("b.qz", "caf\xE9 caf\xC3\xA9 \xFF\xFE \xEE\x83\xA9");
    EXPECT_TRUE(open("b.qz").hasStrayBytes);
    // Counted in UTF-8 bytes: "caf" takes 3, the character that stands for the stray byte 3 and
    // the blank 1, so the second word starts at 7 and takes 5.
    EXPECT_EQ(characters().substr(7, 5), "caf\xC3\xA9");
    cursorOver(text, 0, 0).insertText("€");
    ASSERT_TRUE(save("b.qz"));
    EXPECT_EQ(contents("b.qz"), "€caf\xE9 caf\xC3\xA9 \xFF\xFE \xEE\x83\xA9");
    put("c.qz", "caf\xC3\xA9");
    EXPECT_FALSE(open("c.qz").hasStrayBytes);
}

TEST_F(DocumentFile, OtherExtensionsAreReadByContent)
{
    // An RTF signature or a doctype, even behind a blank, decides the format; anything else here
    // is plain text.
    for (const char* bytes : {"{\\rtf1 x}", " <!DOCTYPE HTML><p>x</p>", "x"}) {
        put("notes.md", bytes);
        EXPECT_EQ(open("notes.md").isPlainText, bytes == "x"s);
        EXPECT_EQ(characters(), "x");
    }
}

TEST_F(DocumentFile, FailuresAreReportedAndLoseNothing)
{
    text.setPlainText("kept");
    put("deep.rtf", "{\\rtf1" + std::string(1000, '{'));
    put("empty.rtfd/other", "");
    // Nobody writes to this pipe, so an attempt to read it could wait forever.
    mkfifo(test::scratchPath("pipe.html").c_str(), 0600);
    for (const char* name : {"absent.qz", "absent.html", "deep.rtf", "empty.rtfd", "pipe.html"})
        EXPECT_FALSE(open(name)) << name;
    EXPECT_EQ(characters(), "kept");

    attach("a.png", picture("PNG", Qt::red));
    for (const char* name : {"absent/a.qz", "absent/a.html", "absent/a.rtf"})
        EXPECT_FALSE(save(name)) << name;
    // A plain file has the name that the folder of attachments needs, so the page can't be saved
    // whole and the old one must stay.
    put("blocked/attachments", "a file in the way");
    put("blocked/page.html", "old");
    EXPECT_FALSE(save("blocked/page.html"));
    EXPECT_EQ(contents("blocked/page.html"), "old");

    // On a full disk the old file stays whole, and the reason reaches the user.
    const test::SmallFolder disk(test::scratchPath("full"), 64 * 1024);
    put("full/piece.qz", "old piece");
    disk.fill("filler");
    // 200 KiB can't fit into a folder of 64 KiB, whatever the filler has left.
    text.setPlainText(QString(200 * 1024, 'n'));
    EXPECT_EQ(save("full/piece.qz").error.toStdString(), "No space left on device");
    EXPECT_EQ(contents("full/piece.qz"), "old piece");
    // No partly written file may remain beside the old one.
    EXPECT_THAT(entries("full"), ElementsAre("filler", "piece.qz"));
}

TEST_F(DocumentFile, AttachmentsTurnRichTextIntoAPackage)
{
    QDir().mkpath(path("songs"));
    text.setPlainText("words");
    // Without an extension the text is saved as song.rtf, which is still there at the end beside
    // the package.
    ASSERT_TRUE(save("songs/song"));
    // The folders in the name are dropped, so this and the next picture are both a.png and the
    // second becomes a-2.png. TXT.rtf is the package's own text, so an attachment of that name has
    // to give way too.
    attach("../../a.png", picture("PNG", Qt::red));
    attach("a.png", picture("PNG", Qt::blue));
    attach("TXT.rtf", "not the text");
    ASSERT_TRUE(save("songs/song.rtf"));
    EXPECT_THAT(entries("songs/song.rtfd"), ElementsAre("a-2.png", "a.png", "TXT-2.rtf", "TXT.rtf"));

    // Opening the text inside the package opens the package with its attachments.
    ASSERT_TRUE(open("songs/song.rtfd/TXT.rtf"));
    EXPECT_EQ(characters(), "words\uFFFC\uFFFC\uFFFC");
    EXPECT_EQ(attachments().at(1).bytes, picture("PNG", Qt::blue));

    text.setPlainText("no more pictures");
    // Saving again removes the files of attachments that the text no longer holds.
    ASSERT_TRUE(save("songs/song.rtfd"));
    EXPECT_THAT(entries("songs/song.rtfd"), ElementsAre("TXT.rtf"));
    EXPECT_THAT(entries("songs"), ElementsAre("song.rtf", "song.rtfd"));
}

TEST_F(DocumentFile, APackageReadsNothingOutsideItself)
{
    put("secret", "secret");
    // Three ways out of the package: a path that climbs, a link that points outside, and the
    // parent folder itself.
    put("a.rtfd/TXT.rtf", "{\\rtf1 {{\\NeXTGraphic ../secret}}{{\\NeXTGraphic link}}{{\\NeXTGraphic ..}}}");
    QFile::link(path("secret"), path("a.rtfd/link"));
    ASSERT_TRUE(open("a.rtfd"));
    EXPECT_TRUE(attachments().empty());
}

TEST_F(DocumentFile, HtmlKeepsItsAttachmentsInAFolder)
{
    // The prose looks like a link, a colour and a tag, yet must come back as the same characters.
    const std::string prose = "file:///a%20b color: #0016bd\t<é>";
    text.setPlainText(QString::fromStdString(prose));
    attach("a.bmp", picture("BMP", Qt::red));
    attach("a.ppm", picture("PPM", Qt::blue));
    attach("notes.dat", "data");
    ASSERT_TRUE(save("my help.html"));
    // The folder bears the page's name without its extension. Both pictures are converted to PNG,
    // so a.bmp and a.ppm compete for a.png and the second gets a number.
    EXPECT_THAT(entries("attachments/my help"), ElementsAre("a-2.png", "a.png", "notes.dat"));
    EXPECT_THAT(contents("my help.html"), HasSubstr("<img src=\"attachments/my help/a-2.png\""));
    EXPECT_THAT(contents("my help.html"), HasSubstr("<object data=\"attachments/my help/notes.dat\">"));

    ASSERT_TRUE(open("my help.html"));
    EXPECT_EQ(characters(), prose + "\uFFFC\uFFFC\uFFFC");
    EXPECT_EQ(QImage::fromData(attachments().at(1).bytes).pixelColor(0, 0), Qt::blue);
    EXPECT_EQ(attachments().at(2).bytes, "data");
    // Run 0 is the prose and run 1 the first picture.
    const QUrl shown(runsOf(text).at(1).format.toImageFormat().name());
    EXPECT_TRUE(text.resource(QTextDocument::ImageResource, shown).isValid());
}

TEST_F(DocumentFile, APageLoadsOnlyRegularLocalFiles)
{
    put("style.css", ".red { color: #ff0000 }");
    // /dev/zero has no end, so reading it would never finish. The style sheet beside the page is
    // an ordinary file and must still colour the word.
    put("page.html", "<link rel=stylesheet type=text/css href=/dev/zero><link rel=stylesheet type=text/css "
                     "href=style.css><script>hidden</script><p class=red>word<img src=/dev/zero>"
                     "<img src='http://localhost/a.png'>");
    ASSERT_TRUE(open("page.html"));
    // The two pictures keep their places in the text even though neither was loaded.
    EXPECT_EQ(characters(), "word\uFFFC\uFFFC");
    EXPECT_EQ(formatOf("word").foreground().color(), Qt::red);
    EXPECT_FALSE(containsAttachments(text));
    ASSERT_TRUE(save("page.html"));
    // The address of a picture that was not loaded must survive saving.
    EXPECT_THAT(contents("page.html"), HasSubstr("src=\"http://localhost/a.png\""));
}

TEST_F(DocumentFile, LinksAreRelativeInFilesAndAbsoluteInCopies)
{
    text.setHtml("<a href='file://" + path("c/a%20b.html") + "'>file</a> <a href='QZ://FooBar'>help</a>");
    put("d/page.html", "");
    ASSERT_TRUE(save("d/page.html"));
    ASSERT_TRUE(open("d/page.html"));
    // In the file the link is relative to the page's folder, and its "%20" is read back as a
    // blank.
    EXPECT_EQ(formatOf("file").anchorHref(), "../c/a b.html");

    // The copy is given the page's path, since a relative link would mean another file once pasted
    // elsewhere.
    const auto copied = richCopyOf(cursorOver(text, 0, 9), path("d/page.html"));
    text.clear();
    QTextCursor(&text).insertFragment(richTextOf(*copied));
    EXPECT_EQ(formatOf("file").anchorHref(), "file://" + path("c/a%20b.html"));
    // Links with another scheme pass through, including their capitals.
    EXPECT_EQ(formatOf("help").anchorHref(), "QZ://FooBar");
}

TEST(RelativePath, ClimbsOutOfTheBaseFolder)
{
    // The common part is /a/b, so one step up from d leads to it. A slash at the end of the base
    // makes no difference below.
    EXPECT_EQ(pathOfFileRelativeToBaseDir("/a/b/c/file.html", "/a/b/d"), "../c/file.html");
    EXPECT_EQ(pathOfFileRelativeToBaseDir("/a/b/file", "/a/b/"), "file");
    EXPECT_EQ(pathOfFileRelativeToBaseDir("b/file", "a"), "b/file");
    // An absolute file has no relation to a relative folder, so there is no answer, while a
    // relative file above is returned as it is.
    EXPECT_EQ(pathOfFileRelativeToBaseDir("/a/file", "a"), std::nullopt);
}

TEST(HtmlFixes, TouchOnlyMarkup)
{
    // Colours in a style sheet or a style attribute are replaced whatever their case, but the same
    // words in the text are not.
    EXPECT_EQ(fixHTMLColors("<style>p {COLOR: #0016BD}</style><p style='color: #ae1a19'>color: #2b7000"),
              "<style>p {color: #0000bf}</style><p style='color: #bf0000'>color: #2b7000");
    const QString rule = "span.s1 {text-decoration: underline}\n";
    // The rule makes s1 the underlined class, so the bold tag moves outside its span. The class s2
    // has no such rule and stays as it is.
    EXPECT_EQ(
        fixHTMLBoldUnderline(rule + "<span class=\"s1\"><b>a</b></span><span class=\"s2\"><b>b</b></span>"),
        rule + "<b><span class=\"s1\">a</span></b><span class=\"s2\"><b>b</b></span>");
}

} // namespace

/*
 * Checks RTF in both directions through scratch files: what the reader makes of RTF written by
 * hand, which formats live through a save, and whether code saved as RTF comes back unchanged from
 * two other readers. Each test loads the fixture's document and then looks at its characters and
 * formats.
 */
#include "app/formats/font_names.h"
#include "app/formats/syntax_colors.h"
#include "lang/compiler/source/markup_strip.h"
#include "tests/app/formats/documents.h"

#include <QProcess>
#include <QTextBlock>

namespace {

using Rtf = FormatTest;

TEST_F(Rtf, ReadsWhatOtherProgramsWrite)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"(a\par b\tab c\{\}\\)", "a\nb\tc{}\\"},
        {"a\\\nb\r\nc", "a\nbc"},
        {R"(\'e9\'80)", "é€"},
        {R"(\mac \'8e)", "é"},
        {R"(\ansicpg1251 \'e6)", "ж"},
        {R"(\u8364?{\uc2\u233\'65\'65}\uc0\u-10180\u-8267 )", "€é\U0001F3B5"},
        {R"({\*\unknown a{b}}{\info{\title c}}{\pict\bin2 }}}\nothing5 d)", "d"},
        {R"({\field{\*\fldinst PAGE}{\fldrslt 7}})", "7"},
        {R"(\fs99999999999\cf9\f7 a}after the end)", "a"},
        {R"({{cut short)", "cut short"},
    };
    for (const auto& [body, expected] : cases) {
        // The wrapper adds one closing brace, so "{{cut short" still lacks two, while the brace
        // within "a}after the end" already closes the document.
        put("a.rtf", "{\\rtf1\\ansi " + body + "}");
        EXPECT_TRUE(open("a.rtf"));
        EXPECT_EQ(characters(), expected) << body;
    }
}

TEST_F(Rtf, KeepsStylesThroughASave)
{
    put("a.rtf", R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1 Monaco;{\f2{\*\panose 0}Rare Face;}})"
                 R"({\colortbl;\red255\green0\blue9;}\qc\f1\fs19 code\par\pard{\b\i\ul\cf1\f2 loud}\plain )"
                 R"(quiet\u233?{\field{\*\fldinst{HYPERLINK "a b.html"}}{\fldrslt link}}\par\par})");
    // The second open reads into the same document, so everything below is checked on what went
    // through b.rtf.
    ASSERT_TRUE(open("a.rtf") && save("b.rtf") && open("b.rtf"));

    EXPECT_EQ(characters(), "code\nloudquietélink\n\n");
    EXPECT_EQ(fileNameOfFont(formatOf("code").font()), "Monaco");
    // RTF counts font sizes in half points: \fs19 is 9.5.
    EXPECT_NEAR(fontSizeInFile(formatOf("code").font()), 9.5, 0.01);
    EXPECT_EQ(text.begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(text.begin().next().blockFormat().alignment(), Qt::AlignLeft);
    const QFont loud = formatOf("loud").font(), quiet = formatOf("quiet").font();
    EXPECT_TRUE(loud.bold() && loud.italic() && loud.underline());
    EXPECT_FALSE(quiet.bold() || quiet.italic() || quiet.underline());
    EXPECT_EQ(loud.family(), "Rare Face");
    // The colour table starts with an empty entry, so \cf1 is the first one spelled out.
    EXPECT_EQ(formatOf("loud").foreground().color(), QColor(255, 0, 9));
    EXPECT_EQ(formatOf("link").anchorHref(), "a b.html");
    EXPECT_EQ(formatOf("quiet").anchorHref(), "");
}

TEST_F(Rtf, TheCompilerAndASecondReaderGetTheCodeBack)
{
    // Braces and backslashes are RTF's own syntax and have to be escaped in the file; tabs and
    // empty lines must survive too.
    const std::string code = "Song {\n\tvar <a = \\b; // par\n\n\t*new { |x|  ^\"\\\\\" }\n}\n";
    text.setPlainText(QString::fromStdString(code));
    colorizeRange(text, 0, int(code.size()));
    ASSERT_TRUE(save("Song.qz.rtf"));

    std::string stripped = contents("Song.qz.rtf");
    // The stripping works within the string's own buffer and returns the length that is left.
    stripped.resize(rtf2txt(stripped.data()));
    EXPECT_EQ(stripped, code);

    QProcess unrtf;
    unrtf.start("unrtf", {"--text", path("Song.qz.rtf")});
    // Waits without a time limit, and fails if unrtf cannot be started.
    ASSERT_TRUE(unrtf.waitForFinished(-1));
    // It lays white space out in its own way.
    EXPECT_THAT(unrtf.readAllStandardOutput().simplified().toStdString(),
                testing::HasSubstr(QByteArray::fromStdString(code).simplified().toStdString()));
}

} // namespace

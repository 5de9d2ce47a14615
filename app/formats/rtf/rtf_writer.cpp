/*
 * Turns a document into RTF in one pass over its blocks and their fragments. Each run becomes a
 * group that opens with its own style, so no style has to be switched off again. Fonts and colours
 * are numbered as the runs first use them, and the tables that explain the numbers are put
 * together afterwards from what the body collected.
 */
#include "app/formats/rtf/rtf_writer.h"

#include "app/formats/font_names.h"
#include "app/formats/rtf/rtf_words.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

QByteArray word(std::string_view name)
{
    return '\\' + QByteArray(name.data(), qsizetype(name.size())) + ' ';
}

QByteArray word(std::string_view name, qsizetype parameter)
{
    // The number must touch the name, so the blank moves behind it: "fs" and 24 give `\fs24 `.
    return word(name).chopped(1) + QByteArray::number(parameter) + ' ';
}

QByteArray escaped(QStringView characters)
{
    QByteArray rtf;
    for (const QChar c : characters) {
        if (c == '\\' || c == '{' || c == '}')
            rtf.append('\\').append(c.toLatin1());
        else if (c == '\t')
            rtf += word("tab");
        else if (c == QChar::LineSeparator)
            rtf += word("par");
        else if (c >= ' ' && c <= '~')
            rtf += c.toLatin1();
        else
            rtf += word("u", int16_t(c.unicode()));
    }
    return rtf;
}

template <typename Entry>
qsizetype indexInTable(QList<Entry>& table, const Entry& entry)
{
    // Entries are only ever appended, so an index already written into the body stays valid.
    if (!table.contains(entry))
        table.append(entry);
    return table.indexOf(entry);
}

class RtfWriter {
public:
    RtfWriter(const QTextDocument& text, const AttachmentStore& store) : mText(text), mStore(store) {}

    QByteArray write()
    {
        QByteArray body;
        for (QTextBlock block = mText.begin(); block.isValid(); block = block.next())
            body += paragraph(block);
        return '{' + word("rtf", 1) + word("ansi") + word("ansicpg", 1252) + word("uc", 0) + '\n'
               + fontTable() + colorTable() + body + "}\n";
    }

private:
    QByteArray paragraph(const QTextBlock& block)
    {
        QByteArray rtf = alignmentChange(block.blockFormat().alignment());
        // A paragraph without fragments gives its break the block's own character format.
        QTextCharFormat last = block.charFormat();
        for (auto each = block.begin(); !each.atEnd(); ++each) {
            last = each.fragment().charFormat();
            rtf += last.isImageFormat() ? attachments(each.fragment()) : linkedRun(each.fragment());
        }
        // The break has a style too, which gives an empty line its height.
        if (block.next().isValid())
            rtf += '{' + style(last) + word("par") + "}\n";
        return rtf;
    }

    QByteArray alignmentChange(Qt::Alignment alignment)
    {
        for (const RtfAlignment& each : rtfAlignments) {
            // Alignment stays in force across paragraphs, so a word is written only on a change,
            // and outside any group, whose end would undo it. Centred, centred, left gives `\qc`,
            // nothing, `\ql`.
            if (alignment.testFlag(each.alignment)
                && std::exchange(mAlignment, each.alignment) != each.alignment)
                return word(each.word);
        }
        return {};
    }

    QByteArray linkedRun(const QTextFragment& run)
    {
        const QByteArray rtf = '{' + style(run.charFormat()) + escaped(run.text()) + '}';
        const QString link = run.charFormat().anchorHref();
        if (link.isEmpty())
            return rtf;
        return "{\\field {\\*\\fldinst HYPERLINK \"" + escaped(link) + "\"}{\\fldrslt " + rtf + "}}";
    }

    // Equal pictures side by side are one run.
    QByteArray attachments(const QTextFragment& run)
    {
        const auto attachment = mStore ? attachmentOf(mText, run.charFormat()) : std::nullopt;
        if (!attachment)
            return {};
        // The store is asked once for the whole run, so its repeated pictures share one name.
        const QByteArray name = "{\\NeXTGraphic " + escaped(mStore(*attachment)) + '}';
        return QByteArray('{' + name + attachmentPlaceholder + '}').repeated(run.length());
    }

    QByteArray style(const QTextCharFormat& format)
    {
        // What the run leaves unset comes from the document's default font.
        const QFont font = format.font().resolve(mText.defaultFont());
        QByteArray rtf = word("f", indexInTable(mFonts, fileNameOfFont(font)))
                         + word("fs", qRound(fontSizeInFile(font) * halfPointsPerPoint));
        if (font.bold())
            rtf += word("b");
        if (font.italic())
            rtf += word("i");
        if (font.underline())
            rtf += word("ul");
        return rtf + color("cf", format.foreground()) + color("highlight", format.background());
    }

    // Entry 0 of the table stands for the reader's own colour.
    QByteArray color(std::string_view name, const QBrush& brush)
    {
        if (brush.style() == Qt::NoBrush)
            return {};
        // The first colour collected has index 0 and is written as 1.
        return word(name, 1 + indexInTable(mColors, brush.color().rgb()));
    }

    QByteArray fontTable() const
    {
        QByteArray rtf = "{\\fonttbl ";
        for (qsizetype i = 0; i < mFonts.size(); ++i)
            rtf += '{' + word("f", i) + word("fnil") + escaped(QString(mFonts[i]).remove('{').remove('}'))
                   + ";}";
        return rtf + "}\n";
    }

    QByteArray colorTable() const
    {
        // The lone semicolon is the empty entry 0, which shifts the collected colours to 1 and up.
        QByteArray rtf = "{\\colortbl ;";
        for (const QRgb rgb : mColors)
            rtf += word("red", qRed(rgb)) + word("green", qGreen(rgb)) + word("blue", qBlue(rgb)) + ';';
        return rtf + "}\n";
    }

    const QTextDocument& mText;
    const AttachmentStore& mStore;
    QList<QString> mFonts;
    QList<QRgb> mColors;
    // The alignment last written; it starts as what a reader assumes, so a text that is
    // left-aligned throughout needs no word for it.
    Qt::AlignmentFlag mAlignment = Qt::AlignLeft;
};

} // namespace

QByteArray writeRtf(const QTextDocument& text, const AttachmentStore& store)
{
    return RtfWriter(text, store).write();
}

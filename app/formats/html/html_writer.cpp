/*
 * Saves a text in two stages: Qt turns a copy of the document into HTML, and replacements on that
 * string then correct what Qt cannot be told. Attachments are written while the copy is prepared,
 * because the markup needs their final addresses. The page itself is written last, so a failed
 * attachment leaves the file at the path untouched.
 */
#include "app/formats/html/html_writer.h"

#include "app/formats/attachments.h"
#include "app/formats/file_bytes.h"
#include "app/formats/html/html_renderer.h"
#include "app/formats/links.h"
#include "app/formats/text_runs.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <memory>

namespace {

// No replacement equals a colour on the left, so the pairs can be applied one after another in any
// order.
constexpr std::pair<const char*, const char*> shiftedColors[] = {
    {"color: #0016bd", "color: #0000bf"},
    {"color: #ae1a19", "color: #bf0000"},
    {"color: #2b7000", "color: #007300"},
};

// Replaces only inside what `places` matches.
QString replacedWithin(const QString& html, const QRegularExpression& places, const QString& from,
                       const QString& to)
{
    QString result;
    qsizetype copied = 0;
    // What lies between two matches is copied as it is, and `copied` marks how far the result has
    // come.
    for (const QRegularExpressionMatch& place : places.globalMatch(html)) {
        result += html.sliced(copied, place.capturedStart() - copied);
        result += place.captured().replace(from, to, Qt::CaseInsensitive);
        copied = place.capturedEnd();
    }
    return result + html.sliced(copied);
}

// Writes the attachments of one page, and says how the page refers to them.
class AttachmentFolder {
public:
    // The name is relative and ends in a slash, so it serves both as the folder to make and as the
    // start of each address: Song.v2.html gives attachments/Song.v2/.
    explicit AttachmentFolder(const QFileInfo& page)
        : mPageFolder(page.dir()), mName(QString("attachments/%1/").arg(page.completeBaseName()))
    {
    }

    const FileResult& result() const { return mResult; }

    // Answers the address.
    QString add(Attachment attachment)
    {
        const QFileInfo name(attachment.fileName);
        // A PDF is never decoded, even if Qt could read it as a picture; its own bytes are
        // written.
        const QImage image = name.suffix() == "pdf" ? QImage() : QImage::fromData(attachment.bytes);
        if (!image.isNull())
            attachment = attachmentOfImage(image, name.completeBaseName());

        // Claimed only now, because a converted picture brings a new file name with it.
        const QString address = mName + mNames.claim(attachment.fileName);
        // Escaped, since it is later searched for in Qt's markup, where attribute values are
        // escaped too.
        if (image.isNull() && name.suffix() != "pdf")
            mObjects.append(address.toHtmlEscaped());
        // The first failure stays: later attachments still get an address, but nothing more is
        // written.
        if (mResult)
            mResult = write(address, attachment.bytes);
        return address;
    }

    // Qt writes every attachment as a picture.
    QString withObjectTags(QString html) const
    {
        for (const QString& address : mObjects) {
            // The escaping keeps a dot in a file name from matching any character. The rest of the
            // tag, such as a width, is dropped.
            const QRegularExpression tag("<img src=\"" + QRegularExpression::escape(address) + "\"[^>]*>");
            html.replace(tag, QString("<object data=\"%1\">%1</object>").arg(address));
        }
        return html;
    }

private:
    FileResult write(const QString& address, const QByteArray& bytes) const
    {
        // mkpath would also create a missing folder of the page, so that one is checked first.
        if (!mPageFolder.exists() || !mPageFolder.mkpath(mName))
            return {"Cannot make the folder " + mPageFolder.filePath(mName)};
        return writeBytes(mPageFolder.filePath(address), bytes);
    }

    QDir mPageFolder;
    QString mName;
    AttachmentNames mNames;
    QStringList mObjects;
    FileResult mResult;
};

void moveAttachmentsOut(QTextDocument& page, AttachmentFolder& folder)
{
    for (const TextRun& run : runsOf(page)) {
        QTextImageFormat picture = run.format.toImageFormat();
        if (!picture.isValid())
            continue;
        // A picture that could not be read gets its old address back, and no file is written for
        // it.
        if (const auto address = addressOfMissingPicture(picture.name()))
            picture.setName(*address);
        else if (const auto attachment = attachmentOf(page, picture))
            picture.setName(folder.add(*attachment));
        cursorOver(page, run.start, run.end).setCharFormat(picture);
    }
}

} // namespace

FileResult writeHtml(QTextDocument& text, const QString& path)
{
    // Made absolute because links cannot be made relative to a folder that is not.
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    setDefaultTabsTo(text, htmlTabInterval);
    convertFileLinksToRelative(text, file.filePath());

    // The pictures are renamed in a copy, so the open text keeps the names by which it finds them.
    const std::unique_ptr<QTextDocument> page(text.clone());
    AttachmentFolder attachments(file);
    moveAttachmentsOut(*page, attachments);
    if (!attachments.result())
        return attachments.result();

    QString html = attachments.withObjectTags(page->toHtml());
    // The pattern allows no colon, so only relative targets get their spaces back: "my%20song.mp3"
    // becomes "my song.mp3", while a URL with a scheme stays escaped.
    if (containsAttachments(text))
        html = replacedWithin(html, QRegularExpression(R"(<a href="[^":]*")"), "%20", " ");
    return writeBytes(path, fixHTMLBoldUnderline(fixHTMLColors(html)).toUtf8());
}

QString fixHTMLColors(QString html)
{
    // The style block comes first in the pattern, so that it matches as a whole and not just by
    // its opening tag.
    static const QRegularExpression markup("(?is)<style.*?</style>|<[^>]*>");
    for (const auto& [shifted, exact] : shiftedColors)
        html = replacedWithin(html, markup, shifted, exact);
    return html;
}

QString fixHTMLBoldUnderline(QString html)
{
    // Takes the class from the first rule that only underlines, say s1; without one the page comes
    // back unchanged.
    static const QRegularExpression rule(R"((?m)^\s*span\.(\w+) \{text-decoration: underline\})");
    const QString styleClass = rule.match(html).captured(1);
    if (styleClass.isEmpty())
        return html;
    const QRegularExpression boldInside("(?is)(<span class=\"" + styleClass + "\">)<b>(.*?)</b></span>");
    return html.replace(boldInside, R"(<b>\1\2</span></b>)");
}

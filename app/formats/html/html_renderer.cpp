/*
 * Turns the bytes of a page into text, adapts the markup to what Qt's parser takes, and loads it
 * into a document that lives only for the conversion. Each local picture is then read from disk
 * and put in as an attachment, so the fragment handed out carries it along. The text must be
 * decoded and rewritten before the parser sees it, and pictures and fonts can only be settled
 * afterwards, on the runs it made.
 */
#include "app/formats/html/html_renderer.h"

#include "app/formats/attachments.h"
#include "app/formats/file_bytes.h"
#include "app/formats/font_names.h"
#include "app/formats/plain_text.h"
#include "app/formats/text_runs.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace {

// A page that reads what it refers to from regular files only.
class LocalPage : public QTextDocument {
public:
    explicit LocalPage(const QString& folder) : mFolder(folder) { setUndoRedoEnabled(false); }

    // The address may be a path as it stands, or an escaped one.
    std::optional<Attachment> load(const QString& address) const
    {
        const QUrl url = QUrl::fromLocalFile(mFolder.absolutePath() + '/').resolved(QUrl(address));
        // In the folder /a, "my%20cat.png" is tried as /a/my%20cat.png and then as /a/my cat.png.
        // An address with another scheme, such as http, has no local file; its second path is
        // empty and is skipped.
        for (const QString& path : {mFolder.filePath(address), url.toLocalFile()}) {
            if (Attachment file{QFileInfo(path).fileName()}; !path.isEmpty() && readBytes(path, file.bytes))
                return file;
        }
        return std::nullopt;
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const auto file = load(name.toString());
        return file ? file->bytes : QVariant();
    }

private:
    QDir mFolder;
};

QString decodeHtml(const QByteArray& html)
{
    const auto declared = QStringConverter::encodingForHtml(html).value_or(QStringConverter::Utf8);
    // UTF-8, declared or assumed, goes through decodeText, so that bytes that are not valid become
    // private characters instead of being lost.
    return declared == QStringConverter::Utf8 ? decodeText(html) : QStringDecoder(declared).decode(html);
}

// Qt knows no <object>, which is how attachments that are no pictures are written.
QString withObjectsAsPictures(QString html)
{
    static const QRegularExpression object(R"(<object data=("[^"]*")>[^<]*</object>)",
                                           QRegularExpression::CaseInsensitiveOption);
    return html.replace(object, R"(<img src=\1>)");
}

// Qt hides everything behind a <link> that is not closed.
QString withLinksClosed(QString html)
{
    // The last character before the bracket must not be a slash, so a link that is already closed
    // is left alone.
    static const QRegularExpression link(R"((?i)(<link\b[^>]*[^/>])>)");
    return html.replace(link, R"(\1 />)");
}

QTextCharFormat embeddedPicture(const LocalPage& page, const QString& address)
{
    // An empty format merges as no change, so an inline picture stays as the parser left it.
    if (address.startsWith("data:"))
        return {};
    if (const auto file = page.load(address))
        return formatOfAttachment(*file);
    // The address is kept inside the name, from which the HTML writer takes it back on the next
    // save.
    QTextImageFormat missing;
    missing.setName(nameOfMissingPicture(address));
    return missing;
}

// Embeds the pictures, and resolves the names of fonts that only we know.
void makeSelfContained(LocalPage& page)
{
    for (const TextRun& run : runsOf(page)) {
        QTextCharFormat change;
        // Only a single family is looked up; a list of several keeps its order and its names.
        if (run.format.isImageFormat())
            change = embeddedPicture(page, run.format.toImageFormat().name());
        else if (const QStringList families = run.format.fontFamilies().toStringList(); families.size() == 1)
            setFontNamed(change, families.first());
        cursorOver(page, run.start, run.end).mergeCharFormat(change);
    }
}

} // namespace

std::optional<QTextDocumentFragment> HTMLRenderer::attributedStringWithURL(const QUrl& url)
{
    QByteArray html;
    if (!url.isLocalFile() || !readBytes(url.toLocalFile(), html))
        return std::nullopt;
    return renderHTMLFragment(html, QFileInfo(url.toLocalFile()).absolutePath());
}

QTextDocumentFragment HTMLRenderer::renderHTMLFragment(const QByteArray& html, const QString& folder)
{
    LocalPage page(folder);
    page.setHtml(withLinksClosed(withObjectsAsPictures(decodeHtml(html))));
    makeSelfContained(page);
    return QTextDocumentFragment(&page);
}

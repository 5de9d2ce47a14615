/*
 * Rewrites link targets in place, by passing each linked run through a converter and merging back
 * just the new target, so the run's other formatting stays. The two directions differ only in that
 * converter, and both start from the folder of the document's path.
 */
#include "app/formats/links.h"

#include "app/formats/text_runs.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {

template <typename Convert>
void convertLinks(QTextDocument& text, Convert convert)
{
    QTextCursor step(&text);
    // One edit block makes all the changes a single undo step.
    step.beginEditBlock();
    for (const TextRun& run : runsOf(text)) {
        const QString link = run.format.anchorHref();
        if (const QString converted = link.isEmpty() ? link : convert(link); converted != link) {
            QTextCharFormat change;
            change.setAnchorHref(converted);
            cursorOver(text, run.start, run.end).mergeCharFormat(change);
        }
    }
    step.endEditBlock();
}

} // namespace

std::optional<QString> pathOfFileRelativeToBaseDir(const QString& path, const QString& baseDir)
{
    if (!path.startsWith('/'))
        return path;
    if (!baseDir.startsWith('/'))
        return std::nullopt;

    const QStringList target = path.split('/', Qt::SkipEmptyParts);
    const QStringList base = baseDir.split('/', Qt::SkipEmptyParts);
    // For /a/b/x.mp3 seen from /a/c, one part is shared; the one base part left gives "../", and
    // the result is "../b/x.mp3".
    const qsizetype shared = std::ranges::mismatch(target, base).in1 - target.begin();
    return QString("../").repeated(base.size() - shared) + target.mid(shared).join('/');
}

QString schemeOfLink(const QString& link)
{
    // No slash may come before the colon, so "a/b:c" counts as a path.
    static const QRegularExpression scheme("^([A-Za-z][A-Za-z0-9+.-]*):");
    return scheme.match(link).captured(1);
}

void convertFileLinksToRelative(QTextDocument& text, const QString& documentPath)
{
    const QString folder = QFileInfo(documentPath).path();
    convertLinks(text, [&](const QString& link) {
        const QUrl url(link);
        // If the document's folder is not absolute, the link stays a URL. The path is taken with
        // its escapes decoded.
        return url.isLocalFile() ? pathOfFileRelativeToBaseDir(url.path(), folder).value_or(link) : link;
    });
}

void convertRelativeLinksToAbsolute(QTextDocument& text, const QString& documentPath)
{
    const QString folder = QFileInfo(documentPath).path();
    convertLinks(text, [&](const QString& link) {
        if (link.startsWith('/') || !schemeOfLink(link).isEmpty())
            return link;
        return QUrl::fromLocalFile(QDir::cleanPath(folder + '/' + link)).toString(QUrl::FullyEncoded);
    });
}

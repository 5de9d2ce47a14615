/*
 * Turns a link or a selected name into a path, with the search of help_files, and opens it.
 * Whatever opens through openQuietly gets its class tree before control returns. When openTarget
 * cannot open a path, openHelpInPlaceOf takes the topic from the file name and searches the help
 * folders for a page to open instead, and posts a message if that fails too.
 */
#include "app/documents/document_controller.h"
#include "app/formats/links.h"
#include "app/help/class_tree.h"
#include "app/help/help_commands.h"
#include "app/help/help_files.h"
#include "lang/runtime/post/post.h"

#include <QDesktopServices>
#include <QDir>
#include <cstdio>

namespace {

// The callers post their own complaints.
bool openQuietly(const QString& path)
{
    MyDocument* page = checkReadable(path) ? openDocument(path) : nullptr;
    if (page)
        showClassTree(*page);
    return page;
}

void openTarget(const QString& path)
{
    // A missing file is only noted here and does not end the attempt, so the search for another
    // page can still follow.
    if (!QFile::exists(path))
        std::fputs("file doesn't exist at path\n", stderr);
    if (!openQuietly(path))
        openHelpInPlaceOf(path, openQuietly);
}

// A name as a user selects it: with the spaces around it, or a metaclass as errors and back traces
// name it, whose class's page is meant.
std::optional<QString> pageOfSelectedName(const QString& selected)
{
    const QString name = selected.trimmed();
    if (auto page = pathOfHelpFileFor(name))
        return page;
    constexpr QLatin1StringView metaclassPrefix("Meta_");
    // The whole name was tried first, so a page of its own wins over that of the class. The bare
    // prefix is left out, since the empty topic that remains would find the start page.
    if (name.startsWith(metaclassPrefix) && name.size() > metaclassPrefix.size())
        return pathOfHelpFileFor(name.mid(metaclassPrefix.size()));
    return std::nullopt;
}

} // namespace

void warnOfInvalidLink(const QString& link)
{
    post("WARNING:\nInvalid hyperlink: '%s' Please repair this.\n", qUtf8Printable(link));
}

void openHelpInPlaceOf(const QString& path, const std::function<bool(const QString&)>& open)
{
    warnOfInvalidLink(path);
    post("Searching help directories for alternative.\n");
    const QString topic = topicOfPath(path);
    const auto page = pathOfHelpFileFor(topic);
    if (!page)
        return post("Can't find Help File Document for: '%s'\n", qUtf8Printable(topic));
    if (!QFile::exists(*page))
        post("file doesn't exist at path: '%s'\n", qUtf8Printable(*page));
    if (!open(*page))
        post("Can't open Help File Document: '%s'\n", qUtf8Printable(*page));
}

void showHelpFor(const QString& topic)
{
    auto page = pageOfSelectedName(topic);
    if (!page)
        page = pathOfHelpFileFor("Help");
    if (!page)
        post("\nCan't find help for '%s'\n", qUtf8Printable(topic));
    else if (!openQuietly(*page))
        post("Can't open Help File Document '%s'\n", qUtf8Printable(*page));
}

void followLink(const QString& link, const QString& documentPath)
{
    if (const auto topic = topicOfHelpLink(link)) {
        const auto page = pathOfHelpFileFor(*topic);
        return page ? openTarget(*page) : warnOfInvalidLink(link);
    }
    // From /a/b/Page.html the link ../c/Other.html becomes /a/c/Other.html. An absolute path stays
    // as it is.
    if (schemeOfLink(link).isEmpty())
        openTarget(QDir::cleanPath(QFileInfo(documentPath).dir().absoluteFilePath(link)));
    else if (const QUrl url(link); url.isLocalFile())
        openTarget(url.toLocalFile());
    else
        QDesktopServices::openUrl(url);
}

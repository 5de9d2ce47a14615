/*
 * Finds help pages by walking folders for a file whose name is the topic plus a known extension,
 * and turns links and paths back into topics. helpFileWithName goes through the root folders in
 * order and lets searchFolder descend into each, with one record of visited folders for the whole
 * search. The installed folders also serve isInstalledHelpPath, which resolves links on both sides
 * before it compares, and through it checkWritable.
 */
#include "app/help/help_files.h"

#include "foundation/files/folders.h"
#include "foundation/files/paths.h"

#include <QDir>

namespace {

// Operators are looked up under words, as a slash cannot stand in a file name: the topic "/" is
// searched for as "division".
constexpr std::pair<const char*, const char*> operatorWords[] = {
    {"-", "subtraction"},     {"/", "division"},
    {"**", "exponentiation"}, {"%", "modulo"},
    {"*", "multiplication"},  {"+", "addition"},
    {"<", "lessthan"},        {"<=", "lessorequalthan"},
    {">", "greaterthan"},     {">=", "greaterorequalthan"},
};

// The order here decides nothing, as the walk takes files by name: Foo.help.rtf is met before
// Foo.html. The double endings need entries of their own because the whole file name is compared.
constexpr const char* helpExtensions[] = {".html", ".rtf", ".rtfd", ".qzd", ".help.qzd", ".help.rtf", ".htm"};
constexpr const char* skippedNames[] = {".svn", "ignore", ".git", "_darcs"};

QString fileNameFor(const QString& topic)
{
    const auto entry =
        std::ranges::find_if(operatorWords, [&](const auto& each) { return topic == each.first; });
    return entry != std::end(operatorWords) ? entry->second : topic;
}

// The working directory is normally the program's own folder.
QStringList installedHelpFolders()
{
    QStringList folders{QString::fromStdString(qz_GetResourceDirectory()) + "/Help/"};
    if (!qz_IsStandAlone())
        folders << QDir::currentPath() + "/Help/";
    return folders;
}

// The extension folders are searched but are not among the installed ones, so checkWritable does
// not refuse files there on their account.
QStringList helpFolders()
{
    QStringList folders = installedHelpFolders();
    if (!qz_IsStandAlone()) {
        folders << QString::fromStdString(qz_GetSystemExtensionDirectory())
                << QString::fromStdString(qz_GetUserExtensionDirectory());
    }
    return folders;
}

// A file that is not there yet is found through its folder.
QString canonicalPathOf(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    // Empty when the folder does not exist either; isInstalledHelpPath then answers false.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + '/' + file.fileName();
}

// A page that is a link to another file stands for that page, so that a family of classes shares one. The
// folder keeps the name by which it was reached.
QString pageOf(const QFileInfo& entry)
{
    return entry.isSymLink() && !entry.isDir() ? entry.symLinkTarget() : entry.filePath();
}

std::optional<QString> searchFolder(const QString& fileName, const QDir& folder, VisitedFolders& visited)
{
    // Links between folders could lead the walk round in a circle; a path seen before ends it
    // here.
    if (!visited.firstVisit(folder.path().toStdString()))
        return std::nullopt;
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = entry.fileName();
        if (std::ranges::any_of(skippedNames, [&](const char* skipped) { return name == skipped; }))
            continue;
        // Names are compared before folders are told from files, so a folder called Foo.rtfd is
        // itself the page for Foo and is not walked.
        if (std::ranges::any_of(helpExtensions,
                                [&](const char* ending) { return name == fileName + ending; }))
            return pageOf(entry);
        if (!entry.isDir())
            continue;
        // A linked folder is entered by its real path, so that the record of visits can recognise
        // it however it was reached.
        const QString subfolder = entry.isSymLink() ? entry.canonicalFilePath() : entry.filePath();
        if (const auto found = searchFolder(fileName, subfolder, visited))
            return found;
    }
    return std::nullopt;
}

// The outer extension may follow ".help".
QString withoutExtensions(QString name)
{
    // Two rounds take Name.help.rtf to Name.help and then to Name. A dot that begins the last part
    // of the path is kept, so .qzd stays whole.
    for (int i = 0; i < 2; ++i) {
        if (const qsizetype dot = name.lastIndexOf('.'); dot > name.lastIndexOf('/') + 1)
            name.truncate(dot);
    }
    return name;
}

} // namespace

std::optional<QString> helpFileWithName(const QString& name, const QString& folder)
{
    if (name.isEmpty()) {
        const QString startPage = "Help/Help.html";
        // The fallback passes a name that is not empty, so this calls itself only once.
        return QFile::exists(startPage) ? startPage : helpFileWithName("Help", folder);
    }
    VisitedFolders visited;
    for (const QString& each : folder.isEmpty() ? helpFolders() : QStringList{folder}) {
        if (const auto found = searchFolder(fileNameFor(name), each, visited))
            return found;
    }
    return std::nullopt;
}

bool isInstalledHelpPath(const QString& path)
{
    const QString real = canonicalPathOf(path);
    return !real.isEmpty() && std::ranges::any_of(installedHelpFolders(), [&](const QString& folder) {
        const QString installed = QDir(folder).canonicalPath();
        // A folder that does not exist has an empty canonical path, and the slash alone would then
        // match every absolute path. With the slash, /x/Help does not claim /x/Help2/a.html.
        return !installed.isEmpty() && real.startsWith(installed + '/');
    });
}

FileResult checkWritable(const QString& path)
{
    if (isInstalledHelpPath(path))
        return {"The help pages stay as they were installed. Save your copy in another folder."};
    return {};
}

std::optional<QString> topicOfHelpLink(const QString& link)
{
    constexpr QLatin1StringView scheme("QZ://");
    if (!link.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    return withoutExtensions(link.mid(scheme.size()));
}

QString topicOfPath(const QString& path)
{
    return withoutExtensions(QFileInfo(path).fileName());
}

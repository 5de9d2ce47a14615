#include "app/documents/recovery.h"

#include "app/documents/document_controller.h"
#include "app/formats/file_bytes.h"
#include "foundation/files/paths.h"
#include "lang/runtime/post/post.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <cstdio>

namespace {

// A line for each copy: its name in the folder, the path of the document's file (empty for an untitled
// document), its title, its type and the stamp of the file as the document knew it, each percent-encoded
// and separated by tabs.
constexpr const char* listName = "documents";

QDir recoveryFolder()
{
    return QDir(QString::fromStdString(qz_GetUserAppSupportDirectory()) + "/Recovered");
}

QByteArray encoded(const QString& field)
{
    return QUrl::toPercentEncoding(field);
}

QString decoded(const QByteArray& field)
{
    return QUrl::fromPercentEncoding(field);
}

// Copies are named for the program that wrote them, which may write them again, and untitled documents are
// kept as rich text, which holds everything that they can.
QString ownPrefix()
{
    return QString("%1-").arg(QCoreApplication::applicationPid());
}

QString copyNameFor(const MyDocument& document, int number)
{
    const QString name =
        document.fileName().isEmpty() ? "Untitled.rtf" : QFileInfo(document.fileName()).fileName();
    return QString("%1%2 %3").arg(ownPrefix()).arg(number).arg(name);
}

struct Entry {
    QString copy, path, title, type, stamp;
    QByteArray line() const
    {
        return encoded(copy) + '\t' + encoded(path) + '\t' + encoded(title) + '\t' + encoded(type) + '\t'
               + encoded(stamp) + '\n';
    }
};

QList<Entry> readList(const QDir& folder)
{
    QFile file(folder.filePath(listName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (const QList<QByteArray> fields = line.split('\t'); fields.size() == 5)
            entries += {decoded(fields[0]), decoded(fields[1]), decoded(fields[2]), decoded(fields[3]),
                        decoded(fields[4])};
    }
    return entries;
}

void writeList(const QDir& folder, const QList<Entry>& entries)
{
    QByteArray list;
    for (const Entry& entry : entries)
        list += entry.line();
    if (list.isEmpty())
        QFile::remove(folder.filePath(listName));
    else
        writeBytes(folder.filePath(listName), list);
}

// A rich text with pictures is written as a package of another name.
QString writtenName(const QDir& folder, const QString& name)
{
    if (QFileInfo::exists(folder.filePath(name)))
        return name;
    return QFileInfo(name).completeBaseName() + ".rtfd";
}

void removeCopy(const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Removes the copies that this program wrote before, and answers the entries of the others.
QList<Entry> othersCopies(const QDir& folder)
{
    QList<Entry> entries;
    for (const Entry& entry : readList(folder)) {
        if (entry.copy.startsWith(ownPrefix()))
            removeCopy(folder, entry.copy);
        else
            entries += entry;
    }
    return entries;
}

} // namespace

void saveRecoveryCopies()
{
    QDir folder = recoveryFolder();
    QList<Entry> entries = othersCopies(folder);
    int number = 0;
    for (MyDocument* document : documents()) {
        if (!document->isDocumentEdited() || !folder.mkpath("."))
            continue;
        const QString name = copyNameFor(*document, ++number);
        if (const FileResult written = document->writeCopy(folder.filePath(name)); !written) {
            std::fprintf(stderr, "Could not keep a copy of %s: %s\n", qUtf8Printable(document->title()),
                         qUtf8Printable(written.error));
            continue;
        }
        entries += {writtenName(folder, name), document->fileName(), document->title(), document->fileType(),
                    textOf(document->knownFileStamp())};
    }
    writeList(folder, entries);
}

void discardRecoveryCopies()
{
    const QDir folder = recoveryFolder();
    writeList(folder, othersCopies(folder));
}

void openRecoveredDocuments()
{
    QDir folder = recoveryFolder();
    QList<Entry> kept;
    for (const Entry& entry : readList(folder)) {
        const QString name = entry.path.isEmpty() ? entry.title : entry.path;
        if (openRecoveredDocument(folder.filePath(entry.copy), entry.path, entry.title, entry.type,
                                  stampFromText(entry.stamp))) {
            post("Recovered the unsaved changes of %s. They are not saved yet.\n", qUtf8Printable(name));
            removeCopy(folder, entry.copy);
        } else {
            post("The unsaved changes of %s could not be opened. Their copy is %s.\n", qUtf8Printable(name),
                 qUtf8Printable(folder.filePath(entry.copy)));
            kept += entry;
        }
    }
    writeList(folder, kept);
}

/*
 * Saves a text and its attachments as a folder, and reads single attachments back. A save fills a
 * new folder inside a temporary one and renames it into place only once every file is written, so
 * a failed write leaves the old package as it was.
 */
#include "app/formats/rtf/rtfd_package.h"

#include "app/formats/file_bytes.h"
#include "app/formats/rtf/rtf_writer.h"

#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>

namespace {

FileResult fillPackage(const QTextDocument& text, const QDir& folder)
{
    AttachmentNames names;
    // Claimed before any attachment asks for a name.
    names.claim(packageTextName);
    FileResult result;
    const QByteArray rtf = writeRtf(text, [&](const Attachment& attachment) {
        const QString name = names.claim(attachment.fileName);
        // After the first failure nothing more is written, and that failure is the one returned.
        if (result)
            result = writeBytes(folder.filePath(name), attachment.bytes);
        return name;
    });
    return result ? writeBytes(folder.filePath(packageTextName), rtf) : result;
}

// Whatever was at `target` ends up in `workshop`.
FileResult swapIn(const QString& fresh, const QString& target, QTemporaryDir& workshop)
{
    const QByteArray from = QFile::encodeName(fresh), to = QFile::encodeName(target);
    // Exchanges both folders in one step, so that the target is never missing.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0)
        return {};

    // There is nothing to exchange with, or the file system cannot do it.
    const QByteArray aside = QFile::encodeName(workshop.filePath("old"));
    const bool movedAside = std::rename(to, aside) == 0;
    if (std::rename(from, to) == 0)
        return {};
    // Read before the next rename, which may change errno.
    const FileResult failure{qt_error_string(errno)};
    if (movedAside && std::rename(aside, to) != 0)
        workshop.setAutoRemove(false);
    return failure;
}

} // namespace

std::optional<Attachment> readPackageAttachment(const QString& package, const QString& name)
{
    const QDir folder(package);
    // Only the last part of the name counts: "a/b.png" looks for "b.png".
    Attachment attachment{QFileInfo(name).fileName()};
    const QFileInfo file(folder, attachment.fileName);
    if (file.isSymLink() || !readBytes(file.filePath(), attachment.bytes))
        return std::nullopt;
    return attachment;
}

FileResult writePackage(const QTextDocument& text, const QString& package)
{
    const QFileInfo info(package);
    // Resolves a link, so that the folder behind it is replaced and not the link.
    const QString target = info.exists() ? info.canonicalFilePath() : package;
    // Made beside the target because a rename cannot cross file systems.
    QTemporaryDir workshop(QFileInfo(target).dir().filePath(".saving-XXXXXX"));
    if (!workshop.isValid())
        return {workshop.errorString()};

    const QString fresh = workshop.filePath("new");
    QDir().mkdir(fresh);
    const FileResult filled = fillPackage(text, fresh);
    return filled ? swapIn(fresh, target, workshop) : filled;
}

/*
 * Reads and replaces whole files, turning each failure into a FileResult with its message.
 */
#include "app/formats/file_bytes.h"

#include "foundation/files/replacing_file.h"

#include <QFile>
#include <QFileInfo>

FileResult readBytes(const QString& path, QByteArray& bytes)
{
    // A path that does not exist passes, so that open supplies the error.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return {"Not a regular file"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {file.errorString()};
    // readAll returns what it got even on failure, hence the check after it.
    bytes = file.readAll();
    return file.error() == QFile::NoError ? FileResult{} : FileResult{file.errorString()};
}

FileResult writeBytes(const QString& path, const QByteArray& bytes, FileStamp* written)
{
    struct stat committed {};
    const std::string error = replaceFileContents(QFile::encodeName(path).toStdString(),
                                                  {bytes.constData(), size_t(bytes.size())}, &committed);
    // Stamping committed, and not the path again, avoids taking another writer's later file for
    // this one.
    if (error.empty() && written)
        *written = stampOf(committed);
    return {QString::fromStdString(error)};
}

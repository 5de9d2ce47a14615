#include "app/formats/file_bytes.h"

#include <QFileInfo>
#include <QSaveFile>

FileResult readBytes(const QString& path, QByteArray& bytes)
{
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return {"Not a regular file"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {file.errorString()};
    bytes = file.readAll();
    return file.error() == QFile::NoError ? FileResult{} : FileResult{file.errorString()};
}

FileResult writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {file.errorString()};
    return {};
}

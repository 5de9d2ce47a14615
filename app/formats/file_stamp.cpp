/*
 * Records which file a path led to and in what state, by device, inode, size and modification
 * time, so that comparing stamps shows a change; a stamp can also be kept as text and read back.
 */
#include "app/formats/file_stamp.h"

#include <QFile>
#include <QStringList>
#include <sys/stat.h>

bool FileStamp::operator==(const FileStamp& other) const
{
    // Two absent files are equal, and their other fields are not looked at.
    if (!exists || !other.exists)
        return exists == other.exists;
    return device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

QString textOf(const FileStamp& stamp)
{
    if (!stamp.exists)
        return {};
    return QString("%1 %2 %3 %4 %5")
        .arg(stamp.device)
        .arg(stamp.inode)
        .arg(stamp.size)
        .arg(stamp.modified.tv_sec)
        .arg(stamp.modified.tv_nsec);
}

FileStamp stampFromText(const QString& text)
{
    const QStringList numbers = text.split(' ');
    // The empty text of an absent file splits into one part, and so comes back as absent.
    if (numbers.size() != 5)
        return {};
    FileStamp stamp{true, dev_t(numbers[0].toULongLong()), ino_t(numbers[1].toULongLong()),
                    off_t(numbers[2].toLongLong())};
    stamp.modified = {time_t(numbers[3].toLongLong()), long(numbers[4].toLong())};
    return stamp;
}

FileStamp stampOf(const QString& path)
{
    struct stat status;
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampOf(status);
}

FileStamp stampOf(const struct stat& status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

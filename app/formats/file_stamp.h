// What tells one state of a file from another without reading it: a program that writes it beside and
// renames it into place makes a new file, and one that writes it in place changes its time or its size.
#pragma once

#include <QString>
#include <ctime>
#include <sys/stat.h>

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};

    bool operator==(const FileStamp& other) const;
};

FileStamp stampOf(const QString& path);
FileStamp stampOf(const struct stat& status);

// A line of text that keeps a stamp, and the stamp that it keeps; one of a file that does not exist for any
// other text.
QString textOf(const FileStamp& stamp);
FileStamp stampFromText(const QString& text);

// Whole files, in and out.
#pragma once

#include "app/formats/document_file.h"
#include "app/formats/file_stamp.h"

#include <QByteArray>

// Refuses all but regular files: a pipe or a device might never end.
FileResult readBytes(const QString& path, QByteArray& bytes);

// The file is either replaced whole or left as it was. `written` is then the stamp of the new file.
FileResult writeBytes(const QString& path, const QByteArray& bytes, FileStamp* written = nullptr);

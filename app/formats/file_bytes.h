// Whole files, in and out.
#pragma once

#include "app/formats/document_file.h"

#include <QByteArray>

// Refuses all but regular files: a pipe or a device might never end.
FileResult readBytes(const QString& path, QByteArray& bytes);

// The file is either replaced whole or left as it was.
FileResult writeBytes(const QString& path, const QByteArray& bytes);

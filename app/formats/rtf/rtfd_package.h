// RTFD: a folder that holds the text as RTF, and beside it the attachments that the text names.
#pragma once

#include "app/formats/attachments.h"
#include "app/formats/document_file.h"

inline constexpr const char* packageTextName = "TXT.rtf";

// Nothing unless the name stands for a file that really lies in the package.
std::optional<Attachment> readPackageAttachment(const QString& package, const QString& name);

// Fills a new folder, and swaps it for the old one.
FileResult writePackage(const QTextDocument& text, const QString& package);

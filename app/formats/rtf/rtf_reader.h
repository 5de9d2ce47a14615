// Reads RTF: fonts, sizes, bold, italic, underline, colours, paragraphs, tabs, links and the attachments of a
// package. Control words that it does not know are ignored, and so are the groups that hold no text.
#pragma once

#include "app/formats/attachments.h"

#include <QTextDocumentFragment>
#include <functional>

bool isRtf(QByteArrayView bytes);

using AttachmentLoader = std::function<std::optional<Attachment>(const QString& name)>;

// Nothing for bytes that are not RTF or are nested too deeply. A text that is cut short gives what it holds.
std::optional<QTextDocumentFragment> readRtf(QByteArrayView bytes, const AttachmentLoader& load = {});

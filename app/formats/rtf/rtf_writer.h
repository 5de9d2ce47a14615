// Writes RTF that the compiler's `rtf2txt` can also reduce to the code it holds. That reader skips a control
// word up to the next blank and takes any word that begins with "par" for a line break. So every word here
// ends with a blank, there is no \pard, and the font and colour tables are the only header groups.
#pragma once

#include "app/formats/attachments.h"

#include <functional>

// Takes an attachment into a package, and answers the name it has there.
using AttachmentStore = std::function<QString(const Attachment&)>;

// Without a store the attachments are left out.
QByteArray writeRtf(const QTextDocument& text, const AttachmentStore& store = {});

// Whatever the reader makes of some bytes, the writer must turn into RTF that can be read again.
#include "app/formats/rtf/rtf_reader.h"
#include "app/formats/rtf/rtf_writer.h"
#include "tests/support/qt_application.h"

#include <QTextCursor>
#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::qtApplication();

    const auto load = [](const QString& name) { return Attachment{name, "bytes"}; };
    if (const auto content = readRtf(QByteArrayView(data, qsizetype(size)), load)) {
        QTextDocument text;
        QTextCursor(&text).insertFragment(*content);
        if (!readRtf(writeRtf(text, [](const Attachment& attachment) { return attachment.fileName; })))
            std::abort();
    }
    return 0;
}

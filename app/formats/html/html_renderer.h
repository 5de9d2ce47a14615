// Turns an HTML file into rich text. Only local, regular files are read, and no script runs. The pictures
// become attachments. Main thread only.
#pragma once

#include <QTextDocumentFragment>
#include <optional>

class QUrl;

// The tab interval of a document that is read or written as HTML.
inline constexpr float htmlTabInterval = 28;

class HTMLRenderer {
public:
    // Nothing when the page cannot be read.
    static std::optional<QTextDocumentFragment> attributedStringWithURL(const QUrl& url);

    // `folder` is what the page's relative addresses start from.
    static QTextDocumentFragment renderHTMLFragment(const QByteArray& html, const QString& folder);
};

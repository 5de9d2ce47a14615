// The targets of links, between their relative and their absolute form. A target is a string: one that
// begins with a scheme is a URL, any other a path.
#pragma once

#include <QString>
#include <optional>

class QTextDocument;

// A relative `path` comes back as it is. Nothing when `baseDir` is not absolute.
std::optional<QString> pathOfFileRelativeToBaseDir(const QString& path, const QString& baseDir);

// Empty for a path.
QString schemeOfLink(const QString& link);

// Turns every "file" URL into a path relative to the folder of the document.
void convertFileLinksToRelative(QTextDocument& text, const QString& documentPath);

// Turns every relative path into a "file" URL, so that it still works in another document.
void convertRelativeLinksToAbsolute(QTextDocument& text, const QString& documentPath);

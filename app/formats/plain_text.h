// Plain text that comes back byte for byte. Qt knows one kind of paragraph break, so the document remembers
// its file's encoding and usual line ending, and a paragraph remembers the ending before it if that differs.
#pragma once

#include <QString>

class QTextDocument;

// UTF-8, or Latin-1 for bytes that are not.
QString decodeText(const QByteArray& bytes);

// `text` must be empty.
void readPlainText(QTextDocument& text, const QByteArray& bytes);

QByteArray plainTextBytes(const QTextDocument& text);

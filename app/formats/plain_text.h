// Plain text that comes back byte for byte. Qt knows one kind of paragraph break, so the document remembers
// its file's byte order mark and usual line ending, and a paragraph remembers the ending before it if that
// differs. UTF-8 is decoded wherever it is valid; each byte that is not stands in the text as a character of
// its own, marked by its format, and is written back as the same byte.
#pragma once

#include <QString>

#include <span>
#include <vector>

class QTextCharFormat;
class QTextDocument;

// UTF-8, with a private character for each byte that is not.
QString decodeText(const QByteArray& bytes);

struct PlainTextRead {
    bool hasStrayBytes = false;
};

// `text` must be empty.
PlainTextRead readPlainText(QTextDocument& text, const QByteArray& bytes);

QByteArray plainTextBytes(const QTextDocument& text);

// Whether the format is that of a byte that is not UTF-8. Typing beside one takes a format without the mark.
bool isStrayByteFormat(const QTextCharFormat& format);
QTextCharFormat withoutStrayByteMark(QTextCharFormat format);

// The places, counted from `start`, of the characters in the range that stand for stray bytes. A copy carries
// them, so that a paste of it is saved as the same bytes.
std::vector<int> strayBytesIn(const QTextDocument& text, int start, int length);
void markStrayBytes(QTextDocument& text, int start, std::span<const int> places);

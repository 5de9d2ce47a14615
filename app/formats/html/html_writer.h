// Writes a text as HTML. The attachments of /a/b/Song.html go into /a/b/attachments/Song, pictures as PNG.
#pragma once

#include "app/formats/document_file.h"

// Also sets the text's tab interval and makes its file links relative.
FileResult writeHtml(QTextDocument& text, const QString& path);

// Puts the default syntax colours back where a colour profile has shifted them. The prose is left alone.
QString fixHTMLColors(QString html);

// Moves a bold tag out of the underlined span that it fills.
QString fixHTMLBoldUnderline(QString html);

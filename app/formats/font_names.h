// Fonts as files name and measure them. A file's point is one logical pixel, which Qt's is not.
#pragma once

#include <QString>

class QFont;
class QTextCharFormat;

// A family that is not installed keeps its name, for the next save.
void setFontNamed(QTextCharFormat& format, const QString& name);
QString fileNameOfFont(const QFont& font);

void setFontSizeInFile(QTextCharFormat& format, double points);
double fontSizeInFile(const QFont& font);

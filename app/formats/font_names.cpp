#include "app/formats/font_names.h"

#include "platform/desktop/graphics/font.h"

#include <QTextFormat>

namespace {

// Qt's point size for a font of one of our points.
double qtPointsPerPoint()
{
    return Font::find("Helvetica", 1)->native().pointSizeF();
}

} // namespace

void setFontNamed(QTextCharFormat& format, const QString& name)
{
    const auto known = Font::find(name.toStdString(), 1);
    format.setFontFamilies({known ? known->native().family() : name});
    if (known && known->native().bold())
        format.setFontWeight(QFont::Bold);
    if (known && known->native().italic())
        format.setFontItalic(true);
}

QString fileNameOfFont(const QFont& font)
{
    // Other programs do not know the generic families that stand behind these.
    for (const char* alias : {"Monaco", "Helvetica", "Times"}) {
        if (Font::find(alias, 1)->native().family() == font.family())
            return alias;
    }
    return font.family();
}

void setFontSizeInFile(QTextCharFormat& format, double points)
{
    format.setFontPointSize(points * qtPointsPerPoint());
}

double fontSizeInFile(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() / qtPointsPerPoint();
}

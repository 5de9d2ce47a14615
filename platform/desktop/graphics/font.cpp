/*
 * Finds fonts by the name of a family, or of a family and a style joined by a dash, and measures
 * text with them. Installed families come before the aliases, which stand in for common names that
 * the system lacks. Results are cached by name and size, failures too, and a found font is shared
 * through its loaded data. Lookups need a running application with a screen.
 */
#include "platform/desktop/graphics/font.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <map>

struct Font::Loaded {
    QFont font;
    // Made from `font`, so it must be declared after it.
    QFontMetricsF metrics{font};
};

namespace {

struct Alias {
    const char* name;
    const char* genericFamily;
    QFont::StyleHint hint;
};

constexpr Alias aliases[] = {
    {"Helvetica", "sans-serif", QFont::SansSerif},
    {"Monaco", "monospace", QFont::Monospace},
    {"Times", "serif", QFont::Serif},
    {"Courier", "monospace", QFont::Monospace},
};

constexpr float standardSize = 12, largestSize = 4096;
constexpr size_t mostCachedFonts = 512;

std::optional<QFont> fontOfFamily(const QString& family)
{
    if (QFontDatabase::families().contains(family))
        return QFont(family);
    for (const Alias& alias : aliases) {
        if (family == alias.name) {
            QFont font(alias.genericFamily);
            font.setStyleHint(alias.hint);
            return font;
        }
    }
    return std::nullopt;
}

std::optional<QFont> inStyle(QFont font, const QString& style)
{
    // An alias leads to a generic family that may not be listed; Qt then tells which real family
    // it resolves to, and that one's styles are searched.
    const bool isInstalled = QFontDatabase::families().contains(font.family());
    const QString family = isInstalled ? font.family() : QFontInfo(font).family();
    for (const QString& offered : QFontDatabase::styles(family)) {
        // Spaces are ignored because `availableNames` leaves them out: "BoldItalic" finds "Bold
        // Italic".
        if (QString(offered).remove(' ') == QString(style).remove(' '))
            return QFontDatabase::font(family, offered, int(standardSize));
    }
    // Qt makes these for any family.
    const bool bold = style.startsWith("Bold");
    // "BoldOblique" leaves "Oblique" and is made bold and italic; "Light", if not offered, finds
    // nothing.
    const QString slant = style.mid(bold ? 4 : 0).trimmed();
    const bool italic = slant == "Italic" || slant == "Oblique";
    if (!italic && !(bold && slant.isEmpty()))
        return std::nullopt;
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

std::optional<QFont> fontNamed(const QString& name)
{
    if (auto font = fontOfFamily(name))
        return font;
    // The whole name was tried first, so a family with a dash in its own name is still found.
    const qsizetype dash = name.lastIndexOf('-');
    const auto family = dash > 0 ? fontOfFamily(name.left(dash)) : std::nullopt;
    return family ? inStyle(*family, name.mid(dash + 1)) : std::nullopt;
}

} // namespace

std::optional<Font> Font::find(std::string_view name, float size)
{
    // Never destroyed: a font must not be released after the application.
    static auto& cache = *new std::map<std::pair<std::string, float>, std::optional<Font>>;
    if (cache.size() > mostCachedFonts)
        cache.clear();

    // A NaN fails the comparison too and becomes the standard size; as a key it would upset the
    // map's order.
    size = size > 0 ? std::min(size, largestSize) : standardSize;
    const auto [entry, isNew] = cache.try_emplace({std::string(name), size});
    if (auto font = isNew ? fontNamed(toQt(name)) : std::nullopt) {
        constexpr double pointsPerInch = 72;
        // Sizes are in logical pixels, Qt's in points: at 96 dots per inch, 12 becomes 9 points.
        font->setPointSizeF(size * pointsPerInch / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        entry->second = Font(std::make_shared<Loaded>(Loaded{*font}));
    }
    return entry->second;
}

Font Font::standard()
{
    // The alias makes this name resolve even where no such family is installed.
    return *find("Helvetica", standardSize);
}

std::vector<std::string> Font::availableNames()
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) {
        names.push_back(family.toStdString());
        for (QString style : QFontDatabase::styles(family))
            names.push_back((family + '-' + style.remove(' ')).toStdString());
    }
    for (const Alias& alias : aliases) {
        if (!QFontDatabase::families().contains(alias.name))
            names.push_back(alias.name);
    }
    return names;
}

QZSize Font::measure(std::string_view text) const
{
    const QSizeF size = mLoaded->metrics.size(Qt::TextExpandTabs, toQt(text));
    return {float(size.width()), float(size.height())};
}

const QFont& Font::native() const
{
    return mLoaded->font;
}

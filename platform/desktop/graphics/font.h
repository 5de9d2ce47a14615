// Fonts by name. Qt substitutes silently for a font that it lacks; here a name exists only if it is an
// installed family, a "Family-Style" of one, or one of our aliases. One point is one logical pixel.
// Main thread only, and only while there is a Qt application.
#pragma once

#include "platform/desktop/graphics/geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFont;

class Font {
public:
    // Cached, so a view may look its font up each time it draws.
    static std::optional<Font> find(std::string_view name, float size);

    // What text is set in when no font is given.
    static Font standard();

    static std::vector<std::string> availableNames();

    // The room that UTF-8 text takes, broken only at its line ends.
    QZSize measure(std::string_view text) const;

    const QFont& native() const;

private:
    struct Loaded;
    explicit Font(std::shared_ptr<const Loaded> loaded) : mLoaded(std::move(loaded)) {}

    std::shared_ptr<const Loaded> mLoaded;
};

// A fixture for images. A picture is written as rows of letters with a slash between them: red, green, blue,
// white, black (K) and transparent (.). Any other pixel shows as a question mark.
#pragma once

#include "tests/gui/support/hosted_views.h"

#include <algorithm>
#include <map>
#include <sstream>

class SmallPictures : public HostedViews {
protected:
    // Code that makes the picture.
    static std::string image(std::string_view rows)
    {
        std::string pixels;
        for (const char letter : rows) {
            if (letter != '/')
                pixels += (pixels.empty() ? "" : ", ") + std::to_string(int32_t(palette.at(letter)));
        }
        return "QZImage(" + std::to_string(std::min(rows.find('/'), rows.size())) + ", "
               + std::to_string(std::ranges::count(rows, '/') + 1) + ").setPixels(Int32Array[" + pixels
               + "])";
    }

    // Of the image that the code answers; or what was posted in its place.
    std::string pictureOf(const std::string& code)
    {
        const std::string text =
            evaluate("z = { " + code + " }.value; ([z.width.asInt] ++ z.pixels).join(\" \")");
        std::istringstream numbers(text);
        std::string rows;
        int width = 0, count = 0;
        numbers >> width;
        for (int32_t pixel; numbers >> pixel; ++count)
            (rows += count > 0 && count % width == 0 ? "/" : "") += letterOf(pixel);
        return count ? rows : text;
    }

    uint32_t pixel(const std::string& code) { return std::stoi(evaluate(code)); }

    static char letterOf(uint32_t pixel)
    {
        const auto found = std::ranges::find_if(palette, [&](auto entry) { return entry.second == pixel; });
        return found == palette.end() ? '?' : found->first;
    }

private:
    static inline const std::map<char, uint32_t> palette{{'R', 0xFF0000FF}, {'G', 0x00FF00FF},
                                                         {'B', 0x0000FFFF}, {'W', 0xFFFFFFFF},
                                                         {'K', 0x000000FF}, {'.', 0}};
};

#include "platform/desktop/kernels/kernel_source.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QRegularExpression>
#include <regex>

namespace {

// Coordinates are pixels with y upwards, the same for the result and for every sampler. A sampler's texture
// holds the pixels of `held` (left, bottom, right, top) only, addressed in pixels: how a sample between two
// pixels mixes them does not depend on how many the texture holds. A sample that mixes pixels of the image
// from beyond them is noted as missed, and every pixel's reach is the area that its samples mixed.
constexpr std::string_view prelude = R"(#version 330 core
#define kernel
#define sampler qzSampler
#define sample qzSample
struct sampler { sampler2DRect pixels; vec4 extent; vec4 held; };
uniform vec2 qzOrigin;
out vec4 qzResult;
layout(location = 1) out vec2 qzFlags;
layout(location = 2) out vec4 qzReached;
bool qzMissed = false;
vec4 qzReach = vec4(3.0e38, 3.0e38, -3.0e38, -3.0e38);
void qzNote(sampler image, vec2 at) {
    const float edge = 16777216.0;
    if (!(abs(at.x) < edge && abs(at.y) < edge)) {
        qzMissed = true;
        qzReach = vec4(-edge, -edge, edge, edge);
        return;
    }
    vec2 low = floor(at - 0.5), high = low + 2.0;
    qzReach = vec4(min(qzReach.xy, low), max(qzReach.zw, high));
    vec2 from = max(low, image.extent.xy), to = min(high, image.extent.xy + image.extent.zw);
    if (all(lessThan(from, to)) && (any(lessThan(from, image.held.xy)) || any(greaterThan(to, image.held.zw))))
        qzMissed = true;
}
vec2 destCoord() { return gl_FragCoord.xy + qzOrigin; }
vec2 samplerCoord(sampler image) { return destCoord(); }
vec4 samplerExtent(sampler image) { return image.extent; }
vec4 sample(sampler image, vec2 at) {
    qzNote(image, at);
    return texture(image.pixels, at - image.held.xy);
}
vec4 premultiply(vec4 color) { return vec4(color.rgb * color.a, color.a); }
vec4 unpremultiply(vec4 color) { return color.a > 0.0 ? vec4(color.rgb / color.a, color.a) : vec4(0.0); }
int qzRounds = 0;
bool qzRound(bool going) { if (going) ++qzRounds; return going; }
#line 1
)";

// A word that the preprocessor may not define, as it is reserved.
const std::regex colorType(R"(\b__color\b)");

// Comments become blanks, so that every line stays where it was.
std::string blankComments(std::string text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "//") == 0) {
            for (; at < text.size() && text[at] != '\n'; ++at)
                text[at] = ' ';
        } else if (text.compare(at, 2, "/*") == 0) {
            const size_t end = std::min(text.find("*/", at + 2), text.size() - 2) + 2;
            for (; at < end; ++at)
                text[at] = text[at] == '\n' ? '\n' : ' ';
        }
    }
    return text;
}

// The places of the semicolons that lie directly within the parentheses that open at `open`, and last the
// place of the closing one; empty if they do not close.
std::vector<size_t> partsWithin(const std::string& text, size_t open)
{
    std::vector<size_t> places;
    int depth = 0;
    for (size_t at = open; at < text.size(); ++at) {
        if (text[at] == '(')
            ++depth;
        else if (text[at] == ')' && --depth == 0)
            return places.push_back(at), places;
        else if (text[at] == ';' && depth == 1)
            places.push_back(at);
    }
    return {};
}

// Each loop's condition goes through qzRound, which counts the rounds of all loops for one pixel.
std::string countingRounds(const std::string& text)
{
    static const std::regex loop(R"(\b(for|while)\s*\()");
    std::string counted;
    size_t done = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), loop); match != std::sregex_iterator();
         ++match) {
        const size_t open = size_t(match->position()) + match->length() - 1;
        if (open < done)
            continue;
        const std::vector<size_t> parts = partsWithin(text, open);
        const bool isFor = match->str(1) == "for";
        if (parts.size() != (isFor ? 3u : 1u))
            continue;
        const size_t start = isFor ? parts[0] + 1 : open + 1, end = isFor ? parts[1] : parts[0];
        const std::string condition = text.substr(start, end - start);
        const bool isBlank = condition.find_first_not_of(" \t\n") == condition.npos;
        counted.append(text, done, start - done)
            .append("qzRound(")
            .append(isBlank ? "true" : "bool(" + condition + ")")
            .append(")");
        done = end;
    }
    return counted.append(text, done);
}

QRegularExpressionMatch findFirstKernel(QString text)
{
    const QRegularExpression comment(R"(//[^\n]*|/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression head(R"(\bkernel\s+vec4\s+(?<name>\w+)\s*\((?<parameters>[^)]*)\))");
    return head.match(text.replace(comment, " "));
}

// In each declaration the type is the word before the name, after any qualifiers.
std::vector<std::string> typesOf(const QString& parameters)
{
    std::vector<std::string> types;
    for (const QString& declaration : parameters.split(',')) {
        if (const QStringList words = declaration.simplified().split(' '); words.size() >= 2)
            types.push_back(words[words.size() - 2].toStdString());
    }
    return types;
}

} // namespace

KernelSource::KernelSource(std::string_view text)
{
    const QRegularExpressionMatch kernel = findFirstKernel(toQt(text));
    hasKernel = kernel.hasMatch();
    parameterTypes = typesOf(kernel.captured("parameters"));

    const std::string body = std::regex_replace(blankComments(std::string(text)), colorType, "vec4");
    fragmentShader.append(prelude).append(countingRounds(body)).append("\n");
    std::string arguments;
    for (size_t i = 0; i < parameterTypes.size(); ++i) {
        const std::string& type = parameterTypes[i] == "__color" ? "vec4" : parameterTypes[i];
        fragmentShader += "uniform " + type + " " + uniformName(i) + ";\n";
        arguments += (i ? ", " : "") + uniformName(i);
    }
    const std::string call = kernel.captured("name").toStdString() + "(" + arguments + ")";
    fragmentShader += "void main() { qzResult = " + (hasKernel ? call : "vec4(0.0)")
                      + "; qzFlags = vec2(qzRounds >= " + std::to_string(kMostRounds)
                      + " ? 1.0 : 0.0, qzMissed ? 1.0 : 0.0); qzReached = qzReach; }\n";
}

#include "platform/desktop/kernels/kernel_source.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QRegularExpression>

namespace {

// Coordinates are pixels with y upwards, the same for the result and for every sampler.
constexpr std::string_view prelude = R"(#version 330 core
#define kernel
#define __color vec4
#define sampler qzSampler
#define sample qzSample
struct sampler { sampler2D pixels; vec4 extent; };
uniform vec2 qzOrigin;
out vec4 qzResult;
vec2 destCoord() { return gl_FragCoord.xy + qzOrigin; }
vec2 samplerCoord(sampler image) { return destCoord(); }
vec4 samplerExtent(sampler image) { return image.extent; }
vec4 sample(sampler image, vec2 at) { return textureLod(image.pixels, (at - image.extent.xy) / image.extent.zw, 0.0); }
vec4 premultiply(vec4 color) { return vec4(color.rgb * color.a, color.a); }
vec4 unpremultiply(vec4 color) { return color.a > 0.0 ? vec4(color.rgb / color.a, color.a) : vec4(0.0); }
#line 1
)";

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

    fragmentShader.append(prelude).append(text).append("\n");
    std::string arguments;
    for (size_t i = 0; i < parameterTypes.size(); ++i) {
        fragmentShader += "uniform " + parameterTypes[i] + " " + uniformName(i) + ";\n";
        arguments += (i ? ", " : "") + uniformName(i);
    }
    const std::string call = kernel.captured("name").toStdString() + "(" + arguments + ")";
    fragmentShader += "void main() { qzResult = " + (hasKernel ? call : "vec4(0.0)") + "; }\n";
}
